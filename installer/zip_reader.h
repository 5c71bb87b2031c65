#pragma once

#include "installer/file_system.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One entry as the archive's central directory describes it.
struct ZipEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localOffset = 0;

    bool isFolder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

// Reads a ZIP archive held in memory: stored and deflated entries, one disk,
// no encryption. The bytes are borrowed and must outlive the open archive.
class CZipReader {
public:
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    // [ui] Reads the central directory; false (and nothing open) when it is damaged.
    bool open(std::span<const std::uint8_t> archive);
    // [ui]
    void close();
    // [ui]
    bool isOpen() const { return opened; }
    // [ui]
    int count() const { return int(entries.size()); }
    // [ui]
    const ZipEntry& entry(int i) const { return entries[std::size_t(i)]; }

    // [ui] The entry's bytes, inflated and checked against its CRC.
    bool read(int i, std::vector<std::uint8_t>& out) const;
    // [ui] Writes entry i below folder with its relative path, creating
    // folders and overwriting files. An entry whose path would leave the
    // folder, or that cannot be read or written, fails.
    bool extract(int i, const std::string& folder, IFileSystem& fs) const;

private:
    bool readCentralDirectory(std::size_t eocd);

    std::span<const std::uint8_t> bytes;
    std::vector<ZipEntry> entries;
    bool opened = false;
};
