/*
 * Keeps a grid of patterns, each cell holding one snapshot per item, and carries values between
 * the cells, the live items and saved state. Storing clones each item's current snapshot into the
 * current cell; recalling applies a clone of the cell and starts the morph countdown that tick()
 * runs down. Access goes through one gate: exclusive() waits for it, while selectPattern, tick and
 * requestEndMorph only try. What selectPattern and requestEndMorph cannot do at once they leave in
 * an atomic, for the next tick() or idle() that gets in. Methods ending in Locked expect the gate
 * to be held already.
 */
#include "patterns/pattern_store.h"

#include "platform/sys/clock.h"

#include <algorithm>

CPatternStore::CPatternStore() = default;

// Cells are given back through their items, so the items must outlive the store, which does not
// delete them. The promises are shared by the whole process and have to be withdrawn as well.
CPatternStore::~CPatternStore() {
    releaseCells();
    for (int c = 0; c < CSnapshotPool::kClasses; ++c)
        CSnapshotPool::promise(c, -std::ptrdiff_t(promised[std::size_t(c)]));
}

void CPatternStore::releaseCells() {
    for (auto& e : items)
        for (CSnapshot*& s : e.cells) {
            if (s) e.item->release(s);
            // A null cell means never stored; clearing the pointer also keeps a later call from
            // releasing the snapshot twice.
            s = nullptr;
        }
}

// The gate can be entered again by its holder: readState does so when it calls setMorphEnabled.
CStoreGate::CHold CPatternStore::exclusive() {
    CStoreGate::CHold hold = gate.enter();
    // Not when already inside: that may be the audio side.
    if (hold.waited()) prepareSnapshots();
    return hold;
}

void CPatternStore::prepareSnapshots() {
    // A recall makes one snapshot per item and frees one; the first recall of
    // an empty cell keeps one more. Room for all of that.
    std::array<std::size_t, CSnapshotPool::kClasses> wanted{};
    for (const auto& e : items) {
        if (e.snapshotClass < 0) continue;
        std::size_t empty = 0;
        for (int x = 0; x < gridColumns; ++x)
            for (int y = 0; y < gridRows; ++y)
                if (e.cells[std::size_t(cellIndex(x, y))] == nullptr) ++empty;
        // A grid of 4 by 4 with 3 stored cells has 13 empty ones, which makes 15 blocks for this
        // item.
        wanted[std::size_t(e.snapshotClass)] += empty + 2;
    }
    // Promises add up over the instances of the process: each may recall
    // at once on its own audio thread. Blocks taken on this side since the
    // last time are made again (a promise unchanged still tops up).
    for (int c = 0; c < CSnapshotPool::kClasses; ++c) {
        const std::size_t w = wanted[std::size_t(c)];
        std::size_t& p = promised[std::size_t(c)];
        // The pool is told the difference, not the total: going from 15 wanted blocks to 14 passes
        // -1.
        if (w > 0 || p > 0) CSnapshotPool::promise(c, std::ptrdiff_t(w) - std::ptrdiff_t(p));
        p = w;
    }
}

// The order of adding is the order of the records in saved state, so changing it changes the
// format.
void CPatternStore::addItem(CStoredItem* item) {
    if (item == nullptr) return;
    auto lock = exclusive();
    if (!items.empty()) items.back().item->next = item;
    item->next = nullptr;
    // The setters reach only items already in the list, so a new one takes over the current morph
    // settings here.
    item->morphSteps = duration.load(std::memory_order_relaxed);
    item->morphEnabled = morphOn.load(std::memory_order_relaxed);
    Entry e{item, {}, CSnapshotPool::classOf(item->capture())};
    e.cells.fill(nullptr);
    items.push_back(e);
    // Any preparation in exclusive() ran before this item was in the list, so its empty cells are
    // counted now.
    prepareSnapshots();
}

void CPatternStore::create(int c, int r, CListener* led, int bitmapWidth, int bitmapHeight) {
    gridColumns = std::clamp(c, 1, kMaxGrid);
    gridRows = std::clamp(r, 1, kMaxGrid);
    cellWidth = bitmapWidth;
    cellHeight = bitmapHeight;
    storeLed = led;
    setCurrent(0, 0);
    ticksLeft.store(0);
    // The number of empty cells depends on the grid size just set.
    prepareSnapshots();
}

// The count is 32 bits wide and wraps. Differences are taken unsigned, so 5 minus 0xFFFFFFFB still
// gives 10.
std::uint32_t CPatternStore::now() const {
    return clock ? clock() : vx::sys::timeMs();
}

void CPatternStore::setCurrent(int x, int y) {
    curX.store(x, std::memory_order_relaxed);
    curY.store(y, std::memory_order_relaxed);
}

// The indices are used unchecked; the caller must pass an existing item and a cell inside the
// grid.
bool CPatternStore::hasPattern(int x, int y, int itemIndex) const {
    return items[std::size_t(itemIndex)].cells[std::size_t(cellIndex(x, y))] != nullptr;
}

void CPatternStore::invalidate() {
    if (gridHost) gridHost->invalidate();
}
void CPatternStore::startTimer(int id, std::uint32_t ms) {
    if (gridHost) gridHost->startTimer(id, ms);
}
void CPatternStore::stopTimer(int id) {
    if (gridHost) gridHost->stopTimer(id);
}

void CPatternStore::flashLed() {
    notify(storeLed, 1, 1.0f);
    startTimer(CPatternGridHost::kLedTimer, kLedMs);
}

void CPatternStore::storeCurrent() {
    auto lock = exclusive();
    storeCurrentLocked();
}

void CPatternStore::storeCurrentLocked() {
    const int cell = currentCell();
    for (auto& e : items) {
        // Ends a running morph first, so that the final values are captured and not a point on the
        // way.
        e.item->morphEnd();
        CSnapshot* s = e.item->capture();
        CSnapshot* old = e.cells[std::size_t(cell)];
        // The cell gets its own copy, as the captured snapshot stays in use by the item.
        e.cells[std::size_t(cell)] = e.item->clone(s);
        if (old) e.item->release(old);
    }
    // The press is settled by the store, so a later release() does not recall over it.
    pending = false;
    stopTimer(CPatternGridHost::kHoldTimer);
    invalidate();
}

void CPatternStore::recall() {
    auto lock = exclusive();
    recallLocked();
}

void CPatternStore::recallLocked() {
    const int cell = currentCell();
    for (auto& e : items) {
        CSnapshot*& stored = e.cells[std::size_t(cell)];
        // Taken before apply puts another snapshot in its place, and released only once the item
        // has the new one.
        CSnapshot* old = e.item->capture();
        if (stored == nullptr) {
            // An empty pattern takes the defaults and keeps them.
            e.item->apply(nullptr);
            stored = e.item->clone(e.item->capture());
        } else {
            // Applies a copy, so the item can change or release its snapshot without touching the
            // stored pattern.
            e.item->apply(e.item->clone(stored));
        }
        if (old) e.item->release(old);
    }
    if (morphOn.load(std::memory_order_relaxed)) {
        // Without a fresh time, idle() could take the host for stalled and end the new morph at
        // once.
        lastTickTime.store(now(), std::memory_order_relaxed);
        ticksLeft.store(duration.load(std::memory_order_relaxed) * kTicksPerMorphStep,
                        std::memory_order_relaxed);
    }
}

void CPatternStore::selectPattern(int n) {
    // Once a state has been loaded, selections are ignored until pressCell clears the flag, so the
    // restored values are not replaced by a recall.
    if (restored()) {
        // The grid window's host comes and goes under the lock: only a
        // holder may look at it (a repaint missed here changes nothing).
        if (auto lock = tryExclusive(); lock.owns_lock()) invalidate();
        return;
    }
    auto lock = tryExclusive();
    if (!lock.owns_lock()) {
        // One slot only: a newer selection replaces one still waiting.
        pendingSelection.store(n, std::memory_order_relaxed);
        return;
    }
    selectLocked(n);
}

bool CPatternStore::selectLocked(int n) {
    bool changed = false;
    if (!restored() && n >= 0 && n < cellCount()) {
        // Patterns count row by row: with 4 columns, 6 is row 1, column 2. Choosing the current
        // pattern again recalls nothing, so live changes to it survive.
        const int y = n / gridColumns, x = n % gridColumns;
        if (x != currentX() || y != currentY()) {
            setCurrent(x, y);
            recallLocked();
            changed = true;
        }
    }
    invalidate();
    return changed;
}

void CPatternStore::runPendingSelection() {
    // The end request has to come first; after the selection it would cut off the morph which that
    // selection has just started.
    if (pendingEnd.load(std::memory_order_relaxed)) endMorphLocked();
    const int n = pendingSelection.exchange(-1, std::memory_order_relaxed);
    if (n >= 0) selectLocked(n);
}

void CPatternStore::setMorphDuration(std::int32_t d) {
    d = std::clamp(d, kMinMorphDuration, kMaxMorphDuration);
    auto lock = exclusive();
    // The tick count is worked out at a recall, so a morph under way keeps the ticks it has left.
    duration.store(d, std::memory_order_relaxed);
    for (auto& e : items) e.item->morphSteps = d;
}

void CPatternStore::setMorphEnabled(bool on) {
    auto lock = exclusive();
    morphOn.store(on, std::memory_order_relaxed);
    for (auto& e : items) e.item->morphEnabled = on;
}

void CPatternStore::tick() {
    // Noted before the gate is tried, so a tick that finds it taken still shows idle() that the
    // host is running.
    lastTickTime.store(now(), std::memory_order_relaxed);
    // While the user-interface side holds the store the morph waits a tick.
    auto lock = tryExclusive();
    if (!lock.owns_lock()) return;
    // Comes before the countdown, so a selection that was waiting starts its morph in this very
    // tick.
    runPendingSelection();
    std::int32_t left = ticksLeft.load(std::memory_order_relaxed);
    if (left <= 0) return;
    ticksLeft.store(--left, std::memory_order_relaxed);
    // The last step is replaced by the end, which sets the final values: a duration of 20 gives 19
    // calls of morphStep and then morphEnd.
    if (left == 0) {
        endMorphLocked();
    } else if (left % kTicksPerMorphStep == 0) {
        for (auto& e : items) e.item->morphStep();
    }
}

void CPatternStore::idle() {
    auto lock = exclusive();
    runPendingSelection();
    // A host that stopped processing would leave the morph half-way.
    if (ticksLeft.load(std::memory_order_relaxed) > 0 &&
        now() - lastTickTime.load(std::memory_order_relaxed) > kStalledHostMs)
        endMorphLocked();
}

void CPatternStore::endMorph() {
    auto lock = exclusive();
    endMorphLocked();
}

// Does not wait for the gate; if it is taken, the request is left for the next tick() or idle().
void CPatternStore::requestEndMorph() {
    auto lock = tryExclusive();
    if (!lock.owns_lock()) {
        pendingEnd.store(true, std::memory_order_relaxed);
        return;
    }
    endMorphLocked();
}

void CPatternStore::endMorphLocked() {
    // Cleared here so that a request already met cannot end a later morph.
    pendingEnd.store(false, std::memory_order_relaxed);
    ticksLeft.store(0, std::memory_order_relaxed);
    for (auto& e : items) e.item->morphEnd();
}

// Only the stored patterns go. The items keep their live values until a recall, which then finds
// an empty cell and applies the defaults.
void CPatternStore::clearAll() {
    auto lock = exclusive();
    releaseCells();
    setCurrent(0, 0);
}

bool CPatternStore::pressAt(int px, int py) {
    // Integer division rounds toward zero, so a small negative position would otherwise count as
    // column or row 0.
    if (px < 0 || py < 0) return false;
    const int x = px / kCellPitch, y = py / kCellPitch;
    if (x >= gridColumns || y >= gridRows) return false;
    // The gap between bitmaps belongs to no cell. With a pitch of 12 and bitmaps 10 wide, position
    // 23 is column 1 at offset 11 and misses.
    if (px - x * kCellPitch >= cellWidth || py - y * kCellPitch >= cellHeight) return false;
    pressCell(x, y);
    return true;
}

void CPatternStore::pressCell(int x, int y) {
    if (x < 0 || y < 0 || x >= gridColumns || y >= gridRows) return;
    auto lock = exclusive();
    restoredFlag.store(false, std::memory_order_relaxed);
    // A selection still waiting would otherwise move away from the pressed cell at the next tick.
    pendingSelection.store(-1, std::memory_order_relaxed);
    const bool automatic = autoStore.load(std::memory_order_relaxed);
    if (automatic) {
        // Must run before setCurrent below, since it stores into the current cell: the pattern
        // being left, not the one pressed.
        storeCurrentLocked();
        flashLed();
    }
    prevX = currentX();
    prevY = currentY();
    setCurrent(x, y);
    // Set after the automatic store, which clears it. It tells release() that a recall is still
    // due.
    pending = true;
    invalidate();
    // Without automatic storing the length of the press decides: a short one recalls the cell, one
    // held until the timer fires stores the live values into it.
    if (!automatic) {
        stopTimer(CPatternGridHost::kHoldTimer);
        startTimer(CPatternGridHost::kHoldTimer, kHoldMs);
    }
}

void CPatternStore::holdTimerElapsed() {
    auto lock = exclusive();
    stopTimer(CPatternGridHost::kHoldTimer);
    // The press was already released or stored, so a late timer must not overwrite the cell.
    if (!pending) return;
    storeCurrentLocked();
    flashLed();
    prevX = currentX();
    prevY = currentY();
}

void CPatternStore::ledTimerElapsed() {
    stopTimer(CPatternGridHost::kLedTimer);
    notify(storeLed, 1, 0.0f);
}

// Recalls only if the press is still open; after the hold timer has stored, the live values are
// already those of the cell.
void CPatternStore::release() {
    auto lock = exclusive();
    if (pending) {
        recallLocked();
        if (reporter) reporter(kPatternParameter, float(currentPattern()) / float(cellCount() - 1));
    }
    pending = false;
    stopTimer(CPatternGridHost::kHoldTimer);
}

namespace {

// Appends one record of the item as it stands; false when the item wrote
// another amount than its recordSize.
bool appendRecord(std::vector<std::uint8_t>& out, CStoredItem& item) {
    const std::size_t at = out.size();
    const std::int32_t size = item.recordSize();
    out.resize(at + std::size_t(size > 0 ? size : 0));
    // The address is taken after the resize, which may move the buffer.
    CRecordWriter w(out.data() + at, out.size() - at);
    item.writeRecord(w);
    return w.written() == out.size() - at;
}

// The same for the record the item would have with pattern s.
bool appendRecordOf(std::vector<std::uint8_t>& out, CStoredItem& item, const CSnapshot* s) {
    const std::size_t at = out.size();
    const std::int32_t size = item.recordSizeOf(s);
    out.resize(at + std::size_t(size > 0 ? size : 0));
    CRecordWriter w(out.data() + at, out.size() - at);
    item.writeRecordOf(s, w);
    return w.written() == out.size() - at;
}

// A name is a 4-byte length and then its bytes without a terminator, so "Lead" takes 8 bytes.
void appendName(std::vector<std::uint8_t>& out, const std::string& name) {
    const std::size_t at = out.size();
    out.resize(at + 4 + name.size());
    CRecordWriter w(out.data() + at, out.size() - at);
    w.i32(std::int32_t(name.size()));
    w.bytes(name.data(), name.size());
}

} // namespace

// Appends to out. The full form holds the records of all cells row by row, the live records, all
// names in the same order, and the current column and row; the short form holds the live records
// and the current name. checkState and readState follow the same order and must change along with
// it.
bool CPatternStore::saveState(std::vector<std::uint8_t>& out, bool programOnly) {
    auto lock = exclusive();
    bool exact = true;
    if (programOnly) {
        for (auto& e : items) {
            e.item->morphEnd();
            // The append stands before &&, so later records are still written after one of the
            // wrong size.
            exact = appendRecord(out, *e.item) && exact;
        }
        appendName(out, names[std::size_t(currentCell())]);
        return exact;
    }
    endMorphLocked();
    // Each pattern's record is worked out from its snapshot (a never stored
    // one as the defaults): the audio side keeps playing the live values
    // meanwhile, so nothing is applied to the items.
    for (int y = 0; y < gridRows; ++y)
        for (int x = 0; x < gridColumns; ++x)
            for (auto& e : items)
                exact = appendRecordOf(out, *e.item, e.cells[std::size_t(cellIndex(x, y))]) && exact;
    for (auto& e : items) exact = appendRecord(out, *e.item) && exact;
    for (int y = 0; y < gridRows; ++y)
        for (int x = 0; x < gridColumns; ++x) appendName(out, names[std::size_t(cellIndex(x, y))]);
    const std::size_t at = out.size();
    out.resize(at + 8);
    CRecordWriter w(out.data() + at, 8);
    w.i32(currentX());
    w.i32(currentY());
    return exact;
}

// Makes the whole state just to measure it, so it costs as much as a save and ends a running morph
// too.
std::int32_t CPatternStore::stateSize(bool programOnly) {
    std::vector<std::uint8_t> blob;
    saveState(blob, programOnly);
    return std::int32_t(blob.size());
}

void CPatternStore::writeState(CRecordWriter& out, bool programOnly) {
    std::vector<std::uint8_t> blob;
    saveState(blob, programOnly);
    out.bytes(blob.data(), blob.size());
}

namespace {
bool checkName(CRecordReader& in) {
    const std::int32_t n = in.i32();
    if (in.failed() || n < 0) return false;
    return in.skip(std::size_t(n));
}

std::string readName(CRecordReader& in) {
    const std::int32_t n = in.i32();
    // The length is compared with the bytes left before any memory is taken for it; a bad one
    // gives an empty name.
    if (n <= 0 || std::size_t(n) > in.remaining()) return {};
    std::string s(std::size_t(n), '\0');
    in.bytes(s.data(), s.size());
    return s;
}
} // namespace

// Walks through the data in the order of readState without changing the items. It uses up the
// reader, so reading afterwards needs one set back to the start.
bool CPatternStore::checkState(CRecordReader& in, bool programOnly) {
    auto lock = exclusive();
    if (!programOnly) {
        for (int c = 0; c < cellCount(); ++c)
            for (auto& e : items)
                if (!e.item->checkRecord(in)) return false;
    }
    for (auto& e : items)
        if (!e.item->checkRecord(in)) return false;
    if (programOnly) return checkName(in);
    for (int c = 0; c < cellCount(); ++c)
        if (!checkName(in)) return false;
    // The column is read before the row, as saveState wrote them.
    const std::int32_t x = in.i32(), y = in.i32();
    return !in.failed() && x >= 0 && x < gridColumns && y >= 0 && y < gridRows;
}

// Has no way to report bad data, so a caller that wants to refuse a state has to run checkState
// first.
void CPatternStore::readState(CRecordReader& in, bool programOnly) {
    auto lock = exclusive();
    pendingSelection.store(-1, std::memory_order_relaxed);
    endMorphLocked();
    // Morphing is off while records are read and put back at the end, which is why the setting is
    // remembered here.
    const bool morph = morphOn.load(std::memory_order_relaxed);
    setMorphEnabled(false);
    if (programOnly) {
        for (auto& e : items) {
            e.item->morphEnd();
            e.item->readRecord(in);
        }
        names[std::size_t(currentCell())] = readName(in);
    } else {
        for (int y = 0; y < gridRows; ++y)
            for (int x = 0; x < gridColumns; ++x) {
                // Each pattern passes through the live items: its records are read into them and
                // then stored, and the store goes to the current cell.
                setCurrent(x, y);
                for (auto& e : items) {
                    e.item->morphEnd();
                    e.item->readRecord(in);
                }
                storeCurrentLocked();
            }
        // The live records come last, so the items do not end up with the values of the last cell.
        for (auto& e : items) e.item->readRecord(in);
        for (int y = 0; y < gridRows; ++y)
            for (int x = 0; x < gridColumns; ++x) names[std::size_t(cellIndex(x, y))] = readName(in);
        const std::int32_t x = in.i32(), y = in.i32();
        // Clamped so that the current cell lies inside this grid whatever the data says.
        setCurrent(std::clamp(x, 0, gridColumns - 1), std::clamp(y, 0, gridRows - 1));
    }
    restoredFlag.store(true, std::memory_order_relaxed);
    setMorphEnabled(morph);
    invalidate();
}
