#include "samples/wave_file.h"

#include "samples/little_endian.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {
constexpr std::uint32_t kFormatFieldBytes = 16;
} // namespace

bool CWaveFile::open(const std::string& path) {
    close();
    reader = std::make_unique<CRiffReader>(path);
    if (!reader->isOpen()) return false;
    const char* form = reader->formType();
    if (std::strcmp(reader->chunkId(), "RIFF") != 0 || form == nullptr || std::strcmp(form, "WAVE") != 0)
        return false;
    if (!reader->descend("fmt ")) return false;
    // Only the first 16 bytes matter; the rest of the chunk must still be in
    // the file, as it would be when the whole body is read.
    const std::uint32_t size = reader->chunkSize();
    unsigned char fmt[kFormatFieldBytes];
    if (size < kFormatFieldBytes || std::int64_t(size) > reader->bytesLeft() ||
        !reader->read(fmt, sizeof fmt))
        return false;
    reader->ascend();
    formatTag = le16(fmt);
    channels = le16(fmt + 2);
    sampleRate = le32(fmt + 4);
    avgBytesPerSec = le32(fmt + 8);
    blockAlign = le16(fmt + 12);
    bitsPerSample = le16(fmt + 14);
    if (!reader->descend("data")) {
        lastError = kNoDataChunk;
        return false;
    }
    dataSize = reader->chunkSize();
    return true;
}

bool CWaveFile::sampleBytes(std::uint64_t frames, unsigned bytesPerSample, std::uint64_t& bytes) const {
    // frames < 2^32 and channels < 2^16 in every call that matters; the
    // check keeps larger requests from wrapping.
    if (frames > (std::numeric_limits<std::uint64_t>::max() / 4) / 65536u) return false;
    bytes = frames * channels * bytesPerSample;
    return true;
}

bool CWaveFile::holdsFrames(std::uint64_t frames) {
    std::uint64_t bytes = 0;
    const unsigned each = bitsPerSample == 16 ? 2u : 1u;
    if (!isOpen() || !sampleBytes(frames, each, bytes) || bytes > std::uint64_t(reader->bytesLeft())) {
        lastError = kReadFailed;
        return false;
    }
    return true;
}

bool CWaveFile::readRaw(void* buffer, std::uint64_t frames, unsigned bits) {
    if (bitsPerSample != bits) {
        lastError = kSizeMismatch;
        return false;
    }
    std::uint64_t bytes = 0;
    if (!holdsFrames(frames) || !sampleBytes(frames, bits / 8, bytes) ||
        bytes > std::numeric_limits<std::size_t>::max() || !reader->read(buffer, std::size_t(bytes))) {
        lastError = kReadFailed;
        return false;
    }
    return true;
}

bool CWaveFile::readSamples8(std::uint8_t* buffer, std::uint64_t frames) {
    return readRaw(buffer, frames, 8);
}

bool CWaveFile::readSamples16(std::int16_t* buffer, std::uint64_t frames) {
    if (!readRaw(buffer, frames, 16)) return false;
    if constexpr (std::endian::native == std::endian::big) {
        const std::uint64_t n = frames * channels;
        auto* b = reinterpret_cast<unsigned char*>(buffer);
        for (std::uint64_t i = 0; i < n; ++i) buffer[i] = std::int16_t(le16(b + 2 * i));
    }
    return true;
}
