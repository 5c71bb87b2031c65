#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One open chunk of the reader's stack.
struct RiffChunk {
    char id[5] = {};
    // Body size as stored; for "RIFF" and "LIST" without the form type.
    std::uint32_t size = 0;
    // Form or list type of "RIFF" and "LIST" chunks, empty otherwise.
    char formType[5] = {};
    std::int64_t dataStart = 0;
    // dataStart + size, rounded up to even (the pad byte).
    std::int64_t dataEnd = 0;
};

// Walks the chunks of a RIFF file. Positions are 64-bit and every size is
// taken as unsigned, so no chunk header can move the reader backwards or
// wrap around; a chunk that claims more than the file holds simply ends the
// search at the end of the file.
class CRiffReader {
public:
    // [ui] Opens the file ("rb") and reads the outer "RIFF" header; when the
    // file is not RIFF it is closed again and isOpen() is false.
    explicit CRiffReader(const std::string& path);
    ~CRiffReader();
    CRiffReader(const CRiffReader&) = delete;
    CRiffReader& operator=(const CRiffReader&) = delete;

    bool isOpen() const { return file != nullptr; }

    // [ui] Finds a child of the top chunk and pushes it; with an id the search
    // restarts at the top chunk's data, without one the next header at the
    // current position is taken. On success the file is at the child's data;
    // on failure it is back at the top chunk's data.
    bool descend(const char* id = nullptr);
    // [ui] Below the "RIFF" level only: seeks past the top chunk and pops it.
    bool ascend();

    std::uint32_t chunkSize() const { return stack.empty() ? 0 : stack.back().size; }
    // nullptr when the stack is empty (or, for formType, when the type is empty).
    const char* chunkId() const { return stack.empty() ? nullptr : stack.back().id; }
    const char* formType() const;
    std::size_t depth() const { return stack.size(); }
    const RiffChunk* top() const { return stack.empty() ? nullptr : &stack.back(); }
    std::uint32_t riffSize() const { return outerSize; }

    // [ui] Reads n bytes at the current position; false when fewer were there.
    bool read(void* out, std::size_t n);
    // [ui] Bytes between the current position and the end of the file.
    std::int64_t bytesLeft() const;
    std::int64_t position() const;

private:
    bool readHeader(RiffChunk& c);
    bool seek(std::int64_t offset);

    std::FILE* file = nullptr;
    std::int64_t fileBytes = 0;
    std::uint32_t outerSize = 0;
    std::vector<RiffChunk> stack;
};
