/*
 * Packs the instrument's state into one byte block and loads it back. Saving puts the engine
 * header and bank section in front of the pattern section, or writes the pattern section alone for
 * a program. Restoring walks the whole block with one reader and only then applies it with a
 * second. Each public method works inside a CStateOperation, which sets the shared flags and holds
 * the pattern lock.
 */
#include "instrument/saved_state.h"

#include "controls/instance_message.h"
#include "engine/engine.h"

#include <algorithm>

namespace {

// Holds the flags every section consults for the length of one transfer,
// which the host is not told about change by change.
class CStateOperation {
public:
    // Members are set up in declaration order, so the lock is held before the flags go up; the
    // destructor's body clears them before the members let go of it.
    CStateOperation(CEngine& e, bool programOnly) : engine(e), unreported(e), lock(e.patterns.exclusive()) {
        engine.loops.bank.setProgramOnly(programOnly);
        engine.values.stateOperation.store(true);
    }
    ~CStateOperation() {
        engine.values.stateOperation.store(false);
        engine.loops.bank.setProgramOnly(false);
    }
    CStateOperation(const CStateOperation&) = delete;
    CStateOperation& operator=(const CStateOperation&) = delete;

private:
    CEngine& engine;
    CEngine::CUnreported unreported;
    CStoreGate::CHold lock;
};

void showSizeError(CEngine& engine) {
    showInstanceMessage(engine.dialogHost, CSavedState::kSizeErrorText, "Vornix");
}

} // namespace

std::vector<std::uint8_t> CSavedState::save(bool programOnly) {
    CStateOperation op(engine, programOnly);
    std::vector<std::uint8_t> patterns;
    // The pattern section goes into a buffer of its own first, because its length is known only
    // once it is written.
    bool exact = engine.patterns.saveState(patterns, programOnly);
    const std::size_t front =
        programOnly ? 0 : std::size_t(engine.stateHeaderSize() + engine.loops.bank.stateSize());
    std::vector<std::uint8_t> blob(front + patterns.size());
    CRecordWriter out(blob.data(), front);
    if (!programOnly) {
        engine.writeStateHeader(out);
        engine.loops.bank.writeState(out);
    }
    exact = exact && out.written() == front;
    std::copy(patterns.begin(), patterns.end(), blob.begin() + std::ptrdiff_t(front));
    if (!exact) showSizeError(engine);
    return blob;
}

bool CSavedState::check(const std::uint8_t* data, std::size_t size, bool programOnly) {
    CRecordReader in(data, size);
    if (!programOnly) {
        if (!engine.checkStateHeader(in)) return false;
        if (!checkBankSection(in)) return false;
    }
    if (!engine.patterns.checkState(in, programOnly)) return false;
    // Leftover bytes fail as well as missing ones: the length has to match exactly.
    return !in.failed() && in.remaining() == 0;
}

// The slot records, then the selection: column, row, repeats, sync offset.
// A selection outside the bank would index past its slots.
bool CSavedState::checkBankSection(CRecordReader& in) {
    const CSlotBank& bank = engine.loops.bank;
    const std::size_t size = std::size_t(bank.stateSize());
    if (in.remaining() < size || size < 16) return false;
    // A copy of the reader looks ahead to the last 16 bytes, four 32-bit values, while in stays at
    // the section's start for checkState. The size test above keeps size - 16 from wrapping.
    CRecordReader selection = in;
    selection.skip(size - 16);
    const std::int32_t column = selection.i32(), row = selection.i32();
    if (column < 0 || column >= bank.columns() || row < 0 || row >= bank.rows()) return false;
    return bank.checkState(in);
}

bool CSavedState::fits(const std::uint8_t* data, std::size_t size, bool programOnly) {
    if (data == nullptr) return false;
    CStateOperation op(engine, programOnly);
    return check(data, size, programOnly);
}

bool CSavedState::restore(const std::uint8_t* data, std::size_t size, bool programOnly) {
    if (data == nullptr) return false;
    CStateOperation op(engine, programOnly);
    if (!check(data, size, programOnly)) return false;
    // check used up its own reader, so this one starts again at byte 0 and takes the sections in
    // the order save wrote them.
    CRecordReader in(data, size);
    if (!programOnly) {
        engine.readStateHeader(in);
        engine.loops.bank.readState(in);
    }
    engine.patterns.readState(in, programOnly);
    return true;
}
