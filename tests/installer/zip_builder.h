#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes small ZIP archives in memory, with room to lie in the headers, so
// that tests can make the archives a damaged or hostile file would be.
struct BuildEntry {
    BuildEntry(std::string n, std::string c, bool d = false)
        : name(std::move(n)), content(std::move(c)), deflate(d) {}
    BuildEntry& withCrc(std::uint32_t v) {
        crc = v;
        return *this;
    }
    BuildEntry& withSize(std::uint32_t v) {
        size = v;
        return *this;
    }
    BuildEntry& withMethod(std::uint16_t v) {
        method = v;
        return *this;
    }
    BuildEntry& withFlags(std::uint16_t v) {
        flags = v;
        return *this;
    }

    std::string name;
    std::string content;
    bool deflate = false;
    std::optional<std::uint32_t> crc;    // written instead of the true CRC
    std::optional<std::uint32_t> size;   // written instead of the true size
    std::optional<std::uint16_t> method; // written instead of 0 or 8
    std::uint16_t flags = 0;
};

std::vector<std::uint8_t> buildZip(const std::vector<BuildEntry>& entries);
