/*
 * Gives state tests one plug-in instance and byte-level access to what it saves. A blob goes out
 * through save and back through restore, while f32At, i32At and putI32 read or overwrite single
 * fields at a byte offset.
 */
#pragma once

// A plug-in instance in-process with helpers to save and restore its state.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <cstring>
#include <memory>
#include <vector>

struct StateInstance {
    StateInstance() : plugin(std::make_unique<CVstPlugin>(vxtest::quietHost)) {}

    // The bytes are copied out, so a later call on the plug-in cannot change this result.
    std::vector<std::uint8_t> save(bool program = false) {
        void* data = nullptr;
        const std::int32_t n = plugin->getChunk(&data, program);
        const auto* p = static_cast<const std::uint8_t*>(data);
        return std::vector<std::uint8_t>(p, p + n);
    }
    // Works on its own copy, which leaves the caller's blob as saved for a later comparison.
    std::int32_t restore(std::vector<std::uint8_t> blob, bool program = false) {
        return plugin->setChunk(blob.data(), std::int32_t(blob.size()), program);
    }
    CEngine& engine() { return plugin->getEngine(); }

    std::unique_ptr<CVstPlugin> plugin;
};

// at must not pass b.size(): the unsigned length would wrap round.
inline float f32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    CRecordReader in(b.data() + at, b.size() - at);
    return in.f32();
}
inline std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    CRecordReader in(b.data() + at, b.size() - at);
    return in.i32();
}
inline void putI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    CRecordWriter out(b.data() + at, 4);
    out.i32(v);
}
