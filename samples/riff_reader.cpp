/*
 * Walks a RIFF file with a stack of open chunks, the outer RIFF chunk at the bottom. The
 * constructor pushes that one; descend scans headers, jumping from one chunk's end to the next,
 * and pushes the match; ascend steps past the top chunk and pops it. All of them share the single
 * file position, so what read returns depends on the calls before it.
 */
#include "samples/riff_reader.h"

#include "platform/sys/file_io.h"
#include "samples/little_endian.h"

#include <cstring>

namespace {
bool isList(const char* id) {
    return std::strcmp(id, "RIFF") == 0 || std::strcmp(id, "LIST") == 0;
}
} // namespace

CRiffReader::CRiffReader(const std::string& path) {
    file = vx::sys::openFile(path, "rb");
    if (!file) return;
    fileBytes = vx::sys::fileSize(file);
    RiffChunk riff;
    if (fileBytes < 0 || !seek(0) || !readHeader(riff) || std::strcmp(riff.id, "RIFF") != 0) {
        std::fclose(file);
        file = nullptr;
        return;
    }
    outerSize = riff.size;
    stack.push_back(riff);
}

CRiffReader::~CRiffReader() {
    if (file) std::fclose(file);
}

const char* CRiffReader::formType() const {
    if (stack.empty() || stack.back().formType[0] == 0) return nullptr;
    return stack.back().formType;
}

bool CRiffReader::seek(std::int64_t offset) {
    return file && vx::sys::seekFile(file, offset);
}

std::int64_t CRiffReader::position() const {
    return file ? vx::sys::tellFile(file) : -1;
}

std::int64_t CRiffReader::bytesLeft() const {
    const std::int64_t at = position();
    if (at < 0 || at >= fileBytes) return 0;
    return fileBytes - at;
}

bool CRiffReader::read(void* out, std::size_t n) {
    if (!file) return false;
    if (n == 0) return true;
    // Never ask the C library for more than the file still holds.
    if (std::uint64_t(n) > std::uint64_t(bytesLeft())) return false;
    return std::fread(out, 1, n, file) == n;
}

bool CRiffReader::readHeader(RiffChunk& c) {
    unsigned char b[8];
    if (!read(b, 8)) return false;
    std::memcpy(c.id, b, 4);
    c.id[4] = 0;
    c.size = le32(b + 4);
    c.formType[0] = 0;
    if (isList(c.id)) {
        if (!read(c.formType, 4)) return false;
        c.formType[4] = 0;
        // The stored size counts the four type bytes just read; a size below 4 becomes 0 instead
        // of wrapping.
        c.size = c.size >= 4 ? c.size - 4 : 0;
    }
    c.dataStart = position();
    if (c.dataStart < 0) return false;
    c.dataEnd = c.dataStart + std::int64_t(c.size);
    // A body of 5 bytes at offset 20 ends at 25, and the next header starts at 26.
    if (c.dataEnd & 1) ++c.dataEnd;
    return true;
}

bool CRiffReader::descend(const char* id) {
    if (stack.empty() || !file) return false;
    const RiffChunk parent = stack.back();
    if (id && !seek(parent.dataStart)) return false;
    // Every header moves the position on by at least 8 bytes and the search
    // ends at the parent's end or the file's, so this loop always ends.
    for (;;) {
        const std::int64_t at = position();
        if (at < 0 || at >= parent.dataEnd || at >= fileBytes) break;
        RiffChunk c;
        if (!readHeader(c)) break;
        if (id && std::strncmp(c.id, id, 4) != 0) {
            if (!seek(c.dataEnd)) return false;
            continue;
        }
        stack.push_back(c);
        return true;
    }
    // Rewinds so that a failed search leaves the position usable for another descend.
    seek(parent.dataStart);
    return false;
}

bool CRiffReader::ascend() {
    if (stack.size() <= 1) return false;
    // This may land past the end of the file; the next descend sees that and stops.
    seek(stack.back().dataEnd);
    stack.pop_back();
    return true;
}
