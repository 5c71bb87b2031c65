// setChunk with bank and program blobs: valid states with mutations and raw
// bytes. A refused blob must leave the instance's state byte for byte.
//
// The first input byte chooses: bit 0 the program form, bit 1 raw bytes
// instead of a mutated valid state. In mutation mode the rest is read as
// 5-byte edits (offset 32-bit, byte), the last edit's offset also cutting
// the blob short when its top bit is set.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "options/settings_file.h"
#include "tests/support/fake_host.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using vxtest::quietHost;

std::vector<std::uint8_t> save(CVstPlugin& p, bool program) {
    void* data = nullptr;
    const std::int32_t n = p.getChunk(&data, program);
    const auto* b = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(b, b + n);
}

struct Seeds {
    Seeds() {
        CSettingsFile::setPathOverride("/nonexistent/vornix-fuzz.INI");
        CVstPlugin source(quietHost);
        CPatternStore& store = source.getEngine().patterns;
        for (int n = 0; n < store.cellCount(); n += 3) {
            store.selectPattern(n);
            store.storeCurrent();
        }
        store.setName(1, 2, "fuzz");
        bank = save(source, false);
        program = save(source, true);
        target = std::make_unique<CVstPlugin>(quietHost);
    }
    std::vector<std::uint8_t> bank, program;
    std::vector<std::uint8_t> before, beforeProgram;
    unsigned refusals = 0;
    std::unique_ptr<CVstPlugin> target;
};

Seeds& seeds() {
    static Seeds s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Seeds& s = seeds();
    const bool program = (data[0] & 1) != 0;
    const bool raw = (data[0] & 2) != 0;
    std::vector<std::uint8_t> blob;
    if (raw) {
        blob.assign(data + 1, data + size);
    } else {
        blob = program ? s.program : s.bank;
        for (std::size_t i = 1; i + 5 <= size; i += 5) {
            std::uint32_t offset;
            std::memcpy(&offset, data + i, 4);
            const bool cut = (offset & 0x80000000u) != 0;
            offset &= 0x7fffffffu;
            if (blob.empty()) break;
            if (cut) {
                blob.resize(offset % blob.size());
            } else {
                blob[offset % blob.size()] = data[i + 4];
            }
        }
    }
    CVstPlugin& p = *s.target;
    // Saving the bank walks every pattern, so the state before this input is
    // kept from the last one; after a refusal the program form is compared
    // every time and the whole bank every 16th time.
    if (s.before.empty()) {
        s.before = save(p, false);
        s.beforeProgram = save(p, true);
    }
    // A copy of exactly the blob's size, so a read past it is seen.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[blob.size()]);
    if (!blob.empty()) std::memcpy(exact.get(), blob.data(), blob.size());
    const std::int32_t answer = p.setChunk(exact.get(), std::int32_t(blob.size()), program);
    if (answer == 0) {
        if (save(p, true) != s.beforeProgram) std::abort();
        if (++s.refusals % 16 == 0 && save(p, false) != s.before) std::abort();
        return 0;
    }
    s.before = save(p, false);
    s.beforeProgram = save(p, true);
    return 0;
}
