/*
 * Builds a complete ZIP archive in memory in one pass over the entries. Each entry appends its
 * local header and data to the output and, at the same time, its central header to a second
 * buffer. That buffer goes behind the last entry, followed by the end record that says where it
 * starts. Fields an entry overrides are written as given to both headers, while the packed size
 * and the offsets stay true, so a reader finds the entry and stumbles only over the altered field.
 */
#include "zip_builder.h"

#include "host/byte_order.h"

#include <zlib.h>

#include <stdexcept>

namespace {

using byte_order::appendLE16;
using byte_order::appendLE32;

// The negative window bits give bare deflate data without zlib's own header and checksum, which is
// the form ZIP stores.
std::string deflateRaw(const std::string& in) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound is the largest possible result, so a single call with Z_FINISH has room to
    // complete; anything but Z_STREAM_END is an error.
    std::string out(deflateBound(&z, uLong(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

} // namespace

std::vector<std::uint8_t> buildZip(const std::vector<BuildEntry>& entries) {
    std::vector<std::uint8_t> out, directory;
    for (const BuildEntry& e : entries) {
        std::string packed = e.deflate ? deflateRaw(e.content) : e.content;
        // ZIP takes the CRC over the unpacked content, also for deflated entries.
        std::uint32_t crc =
            std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), uInt(e.content.size())));
        crc = e.crc.value_or(crc);
        std::uint32_t size = e.size.value_or(std::uint32_t(e.content.size()));
        std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
        // Has to be taken before the header is appended, because the central header points to the
        // local header's first byte.
        std::uint32_t local = std::uint32_t(out.size());

        appendLE32(out, 0x04034b50);
        appendLE16(out, 20);
        appendLE16(out, e.flags);
        appendLE16(out, method);
        appendLE32(out, 0); // time and date
        appendLE32(out, crc);
        appendLE32(out, std::uint32_t(packed.size()));
        appendLE32(out, size);
        appendLE16(out, std::uint16_t(e.name.size()));
        appendLE16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), packed.begin(), packed.end());

        // The fixed part of a central header is 46 bytes long, with the local offset last, at byte
        // 42; tests patch it there.
        appendLE32(directory, 0x02014b50);
        appendLE16(directory, 20);
        appendLE16(directory, 20);
        appendLE16(directory, e.flags);
        appendLE16(directory, method);
        appendLE32(directory, 0);
        appendLE32(directory, crc);
        appendLE32(directory, std::uint32_t(packed.size()));
        appendLE32(directory, size);
        appendLE16(directory, std::uint16_t(e.name.size()));
        appendLE16(directory, 0);
        appendLE16(directory, 0);
        appendLE16(directory, 0);
        appendLE16(directory, 0);
        appendLE32(directory, 0);
        appendLE32(directory, local);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // The central directory starts where the last entry's data ends.
    std::uint32_t directoryOffset = std::uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    // Without an archive comment the end record is exactly 22 bytes, which tests use to cut it
    // off.
    appendLE32(out, 0x06054b50);
    appendLE16(out, 0);
    appendLE16(out, 0);
    appendLE16(out, std::uint16_t(entries.size()));
    appendLE16(out, std::uint16_t(entries.size()));
    appendLE32(out, std::uint32_t(directory.size()));
    appendLE32(out, directoryOffset);
    appendLE16(out, 0);
    return out;
}
