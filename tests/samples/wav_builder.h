/*
 * Builds WAV files byte by byte in memory and writes them into a folder that lives as long as its
 * object. A Format becomes the body of a format chunk, sample vectors become the data body, and
 * putChunk and riff wrap those into a file image that TempDir::write puts on disk. Fields are
 * stored as given, without checks, so a test can describe a broken file as easily as a good one.
 */
#pragma once

// Small WAV files made in the test, and a private temporary folder for them.

#include "host/byte_order.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace wavtest {

using Bytes = std::vector<std::uint8_t>;

using byte_order::appendLE16;
using byte_order::appendLE32;

inline void putId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(id[i]));
}
// A chunk with its stored size (which may lie) and its body, padded to even.
inline void putChunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t storedSize) {
    putId(b, id);
    appendLE32(b, storedSize);
    b.insert(b.end(), body.begin(), body.end());
    // The pad follows the real body length, not storedSize, and is not counted in the stored size:
    // 3 bytes are stored as size 3 and take 4.
    if (body.size() & 1) b.push_back(0);
}
inline void putChunk(Bytes& b, const char* id, const Bytes& body) {
    putChunk(b, id, body, std::uint32_t(body.size()));
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::int32_t blockAlign = -1; // -1: channels x bytes per sample
    std::uint32_t extraFormatBytes = 0;
    // With tag 0xFFFE: the extension (22 bytes, valid bits, channel mask)
    // and a sub-format GUID made of this code and the standard tail.
    std::uint16_t subFormat = 1;
    std::uint16_t validBits = 0; // 0: bits
    std::uint16_t extensionSize = 22;
    bool standardGuid = true;
};

constexpr std::uint16_t kExtensible = 0xFFFE;

inline Bytes formatBody(const Format& f) {
    Bytes b;
    // Whole bytes only: 2 channels of 16 bits give 4, 12 bits give 1 per channel and 4 bits give
    // 0. An explicit blockAlign of 0 is kept, as only negative values ask for the computed one.
    const std::uint16_t align =
        f.blockAlign >= 0 ? std::uint16_t(f.blockAlign) : std::uint16_t(f.channels * (f.bits / 8));
    appendLE16(b, f.tag);
    appendLE16(b, f.channels);
    appendLE32(b, f.rate);
    appendLE32(b, f.rate * align);
    appendLE16(b, align);
    appendLE16(b, f.bits);
    if (f.tag == kExtensible) {
        appendLE16(b, f.extensionSize);
        appendLE16(b, f.validBits ? f.validBits : f.bits);
        appendLE32(b, f.channels == 2 ? 3u : 4u);
        appendLE16(b, f.subFormat);
        const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // XOR with a non-zero value changes every byte of the tail, so none of them matches the
        // standard one.
        for (std::uint8_t t : tail) b.push_back(f.standardGuid ? t : std::uint8_t(t ^ 0x5A));
    }
    for (std::uint32_t i = 0; i < f.extraFormatBytes; ++i) b.push_back(0);
    return b;
}

// "RIFF" size + "WAVE" + the given chunk bytes.
inline Bytes riff(const Bytes& chunks, const char* form = "WAVE") {
    Bytes b;
    putId(b, "RIFF");
    // The RIFF size counts the four form bytes but not the id and the size field themselves.
    appendLE32(b, std::uint32_t(chunks.size() + 4));
    putId(b, form);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

inline Bytes wav(const Format& f, const Bytes& samples) {
    Bytes chunks;
    putChunk(chunks, "fmt ", formatBody(f));
    putChunk(chunks, "data", samples);
    return riff(chunks);
}

inline Bytes pcm16(const std::vector<std::int16_t>& v) {
    Bytes b;
    for (std::int16_t s : v) appendLE16(b, std::uint16_t(s));
    return b;
}

inline Bytes pcm24(const std::vector<std::int32_t>& v) {
    Bytes b;
    // Lowest byte first, from the unsigned value: -8388608 gives 00 00 80. Bits above the 24th are
    // dropped.
    for (std::int32_t s : v)
        for (int k = 0; k < 3; ++k) b.push_back(std::uint8_t(std::uint32_t(s) >> (8 * k)));
    return b;
}

inline Bytes pcm32(const std::vector<std::int32_t>& v) {
    Bytes b;
    for (std::int32_t s : v) appendLE32(b, std::uint32_t(s));
    return b;
}

inline Bytes float32(const std::vector<float>& v) {
    Bytes b;
    for (float s : v) {
        std::uint32_t w = 0;
        // Copies the bit pattern; a cast would convert 0.5 to 0.
        std::memcpy(&w, &s, 4);
        appendLE32(b, w);
    }
    return b;
}

// Mono 16-bit samples of one value, n frames.
inline Bytes constant16(std::size_t frames, std::int16_t value, std::uint16_t channels = 1) {
    return pcm16(std::vector<std::int16_t>(frames * channels, value));
}

inline std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

class TempDir {
public:
    TempDir() {
        // Shared by all instances in the process, so two folders made at the same clock reading
        // still get different names.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        root = std::filesystem::temp_directory_path() /
               ("vornix-samples-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path dir() const { return root; }
    // Writes the bytes under the given relative (UTF-8) name; returns the full path.
    std::string write(const std::string& name, const Bytes& bytes) const {
        // Going through u8string makes the path read the bytes as UTF-8 on Windows too, where a
        // plain string would be taken in the system's code page.
        const std::filesystem::path p = root / std::filesystem::path(std::u8string(name.begin(), name.end()));
        std::filesystem::create_directories(p.parent_path());
        // Opening truncates, so a loop can reuse one name. The stream closes on return, before the
        // caller opens the path.
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return utf8(p);
    }

private:
    std::filesystem::path root;
};

} // namespace wavtest
