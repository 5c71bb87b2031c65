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

    static constexpr std::uint16_t kFormatPcm = 1;
    static constexpr std::uint16_t kFormatFloat = 3;
    static constexpr std::uint16_t kFormatExtensible = 0xFFFE;

    // How the samples are stored. 8 and 16 bits are read whatever the format
    // tag says (files have always loaded that way); 24 and 32 bits need a PCM
    // or float tag, directly or as the extensible sub-format, and frames
    // packed without padding.
    enum class Encoding { kUnsupported, kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32 };
    // One 24-bit sample as stored: three little-endian bytes.
    struct CSample24 {
        std::uint8_t b[3];
    };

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
    // [ui] frames x channels packed 24-bit samples, as stored.
    bool readSamples24(CSample24* buffer, std::uint64_t frames);
    // [ui] frames x channels signed 32-bit little-endian samples.
    bool readSamples32(std::int32_t* buffer, std::uint64_t frames);
    // [ui] frames x channels 32-bit IEEE float little-endian samples.
    bool readSamplesFloat(float* buffer, std::uint64_t frames);
    // [any] The storage of the samples, from the format fields.
    Encoding encoding() const;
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
    // Extensible formats only: the format code of the sub-format GUID (0 when
    // it is not one of the standard codes) and the valid bits (stored, not
    // used: samples are left-justified in their container).
    std::uint16_t subFormat = 0;
    std::uint16_t validBitsPerSample = 0;
    const char* lastError = nullptr;

private:
    unsigned bytesPerSample() const;
    bool sampleBytes(std::uint64_t frames, unsigned bytesPerSample, std::uint64_t& bytes) const;
    bool readRaw(void* buffer, std::uint64_t frames, unsigned bits);
    bool readWords32(void* buffer, std::uint64_t frames);

    std::unique_ptr<CRiffReader> reader;
};
