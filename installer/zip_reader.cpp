/*
 * Reads a ZIP archive held in memory and writes its entries through the file system interface.
 * open finds the end record and loads the central directory into entries; read unpacks one entry
 * and checks its CRC; extract combines read with the path rules and the disk. The reader keeps
 * only a view of the archive, so the caller's bytes must stay alive until close or the next open.
 * Offsets and lengths from the archive are checked against its size before they are used.
 */
#include "installer/zip_reader.h"

#include "installer/entry_path.h"

#include <zlib.h>

#include <new>

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kMaxComment = 0xffff;
// Deflate cannot expand data by more than about 1032:1; a size beyond that
// is a damaged header, not a reason to allocate.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint16_t kEncrypted = 0x0001;

// ZIP numbers are little-endian: bytes 34 12 (hex) read as 0x1234. The caller makes sure that at +
// 1 is inside the span.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

bool inflateRaw(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    // Negative window bits select raw deflate, as ZIP stores it, without zlib's header and
    // checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    // zlib counts in 32-bit units; ZIP sizes without ZIP64 never exceed them.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    // zlib refuses a null output even when nothing is to be written.
    Bytef none = 0;
    z.next_out = out.empty() ? &none : out.data();
    z.avail_out = uInt(out.size());
    int rc = inflate(&z, Z_FINISH);
    // The stream must end and fill the output exactly; a declared size too large or too small both
    // fail.
    bool whole = rc == Z_STREAM_END && z.total_out == out.size();
    inflateEnd(&z);
    return whole;
}

} // namespace

bool CZipReader::open(std::span<const std::uint8_t> archive) {
    close();
    bytes = archive;
    if (bytes.size() < kEndSize) return false;
    // The end record is the last thing in the file, followed only by its comment.
    std::size_t last = bytes.size() - kEndSize;
    std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    // Searches backwards; the test comes before the decrement, so index first is still visited and
    // a first of 0 does not wrap.
    for (std::size_t at = last + 1; at-- > first;) {
        // The comment length must reach exactly to the end of the archive, which rules out most
        // chance matches of the signature inside a comment.
        if (u32(bytes, at) == kEndSignature && at + kEndSize + u16(bytes, at + 20) == bytes.size()) {
            if (readCentralDirectory(at)) {
                opened = true;
                return true;
            }
            break;
        }
    }
    // Drops entries that a damaged directory had already added before it failed.
    close();
    return false;
}

bool CZipReader::readCentralDirectory(std::size_t eocd) {
    std::uint16_t disk = u16(bytes, eocd + 4);
    std::uint16_t directoryDisk = u16(bytes, eocd + 6);
    std::uint16_t onDisk = u16(bytes, eocd + 8);
    std::uint16_t total = u16(bytes, eocd + 10);
    std::uint32_t directorySize = u32(bytes, eocd + 12);
    std::uint32_t directoryOffset = u32(bytes, eocd + 16);
    if (disk != 0 || directoryDisk != 0 || onDisk != total) return false;
    // Added in 64 bits: an offset of 0xffffffff plus a size of 2 would wrap to 1 in 32 bits and
    // pass.
    if (std::uint64_t(directoryOffset) + directorySize > eocd) return false;

    std::size_t at = directoryOffset;
    std::size_t end = std::size_t(directoryOffset) + directorySize;
    entries.reserve(total);
    for (int i = 0; i < total; ++i) {
        if (at + kCentralSize > end || u32(bytes, at) != kCentralSignature) return false;
        std::size_t nameLength = u16(bytes, at + 28);
        std::size_t extraLength = u16(bytes, at + 30);
        std::size_t commentLength = u16(bytes, at + 32);
        std::size_t next = at + kCentralSize + nameLength + extraLength + commentLength;
        if (next > end) return false;
        ZipEntry e;
        e.flags = u16(bytes, at + 8);
        e.method = u16(bytes, at + 10);
        e.crc = u32(bytes, at + 16);
        e.compressedSize = u32(bytes, at + 20);
        e.size = u32(bytes, at + 24);
        e.localOffset = u32(bytes, at + 42);
        e.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kCentralSize), nameLength);
        entries.push_back(std::move(e));
        at = next;
    }
    return true;
}

void CZipReader::close() {
    bytes = {};
    entries.clear();
    opened = false;
}

bool CZipReader::read(int i, std::vector<std::uint8_t>& out) const {
    out.clear();
    if (!opened || i < 0 || i >= count()) return false;
    const ZipEntry& e = entry(i);
    if (e.flags & kEncrypted) return false;

    std::size_t local = e.localOffset;
    if (std::uint64_t(local) + kLocalSize > bytes.size() || u32(bytes, local) != kLocalSignature)
        return false;
    // The local header has its own name and extra lengths, which may differ from the central ones,
    // so the data's start must be worked out from these.
    std::uint64_t data = std::uint64_t(local) + kLocalSize + u16(bytes, local + 26) + u16(bytes, local + 28);
    if (data + e.compressedSize > bytes.size()) return false;
    std::span<const std::uint8_t> packed = bytes.subspan(std::size_t(data), e.compressedSize);

    try {
        if (e.method == kStored) {
            if (e.compressedSize != e.size) return false;
            out.assign(packed.begin(), packed.end());
        } else if (e.method == kDeflated) {
            // The 64 adds slack for tiny entries: 2 packed bytes allow up to 2 * 1032 + 64 = 2128.
            if (e.size > std::uint64_t(e.compressedSize) * kMaxInflateRatio + 64) return false;
            out.resize(e.size);
            if (!inflateRaw(packed, out)) return false;
        } else {
            return false;
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data(), uInt(out.size()));
    if (std::uint32_t(crc) != e.crc) {
        out.clear();
        return false;
    }
    return true;
}

bool CZipReader::extract(int i, const std::string& folder, IFileSystem& fs) const {
    if (!opened || i < 0 || i >= count()) return false;
    const ZipEntry& e = entry(i);
    std::optional<std::string> relative = safeEntryPath(e.name);
    if (!relative) return false;
    std::string target = joinPath(folder, *relative);
    if (e.isFolder()) return fs.makeFolders(target);
    // A file name such as "a/.." reduces to nothing and leaves no file to write.
    if (relative->empty()) return false;

    std::vector<std::uint8_t> content;
    // Unpacked and checked before the disk is touched, so a damaged entry creates neither folder
    // nor file.
    if (!read(i, content)) return false;
    std::size_t slash = relative->rfind('/');
    // For "a/b.txt" the parent is "a" below the folder; without a slash joinPath returns the
    // folder itself.
    std::string parent =
        joinPath(folder, slash == std::string::npos ? std::string() : relative->substr(0, slash));
    if (!fs.makeFolders(parent)) return false;
    return fs.writeFile(target, content);
}
