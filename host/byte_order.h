/*
 * Packs and unpacks 16- and 32-bit integers one byte at a time, so results depend neither on the
 * machine's own byte order nor on pointer alignment. The append functions grow a vector, while
 * writeLE32 overwrites four bytes that must already exist. Four-character tags are written and
 * compared as plain bytes, with no order to convert.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Byte-order helpers for the file formats the host reads and writes. Readers
// take a pointer the caller has already bounds-checked.
namespace byte_order {

inline std::uint32_t readBE32(const std::uint8_t* p) {
    // Widened before shifting: a byte of 0x80 or more shifted by 24 as a plain int would reach the
    // sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

inline std::uint16_t readBE16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

inline std::uint32_t readLE32(const std::uint8_t* p) {
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
           std::uint32_t(p[0]);
}

inline std::uint16_t readLE16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

inline void appendBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

inline void appendLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The narrowing cast keeps the low eight bits, so 0x11223344 is appended as 44 33 22 11.
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 24));
}

inline void appendLE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void writeLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// The array type admits a four-character literal with its terminator, which is not written.
inline void appendTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

inline bool hasTag(const std::uint8_t* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

} // namespace byte_order
