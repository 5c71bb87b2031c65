#pragma once

#include "samples/riff_reader.h"

#include <cstdint>
#include <memory>
#include <string>

// A RIFF/WAVE file: finds the format and data chunks and reads the raw
// frames. It converts nothing; the loop slot does.
class CWaveFile {
public:
    static constexpr const char* kNoDataChunk = "Couldn't find data chunk";
    static constexpr const char* kReadFailed = "Couldn't read samples";
    static constexpr const char* kSizeMismatch = "Sample size mismatch";

    CWaveFile() = default;
    ~CWaveFile() { close(); }
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // [ui] On success the file stays open at the first byte of the samples.
    bool open(const std::string& path);
    // [ui] frames x channels unsigned 8-bit samples.
    bool readSamples8(std::uint8_t* buffer, std::uint64_t frames);
    // [ui] frames x channels signed 16-bit little-endian samples.
    bool readSamples16(std::int16_t* buffer, std::uint64_t frames);
    // [ui] Whether the file still holds frames x channels samples of the
    // current size; when not, lastError is "Couldn't read samples". Lets the
    // caller refuse a data chunk that claims more than the file before it
    // allocates room for it.
    bool holdsFrames(std::uint64_t frames);
    // [ui] Harmless when nothing is open.
    bool close() {
        reader.reset();
        return true;
    }
    bool isOpen() const { return reader && reader->isOpen(); }

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
    const char* lastError = nullptr;

private:
    bool sampleBytes(std::uint64_t frames, unsigned bytesPerSample, std::uint64_t& bytes) const;
    bool readRaw(void* buffer, std::uint64_t frames, unsigned bits);

    std::unique_ptr<CRiffReader> reader;
};
