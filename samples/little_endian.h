#pragma once

#include <cstdint>

// RIFF fields are little-endian on every machine; callers have checked that
// the bytes are there.
inline std::uint16_t le16(const unsigned char* b) {
    return std::uint16_t(b[0] | b[1] << 8);
}

inline std::uint32_t le32(const unsigned char* b) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}
