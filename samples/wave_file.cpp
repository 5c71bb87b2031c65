/*
 * Walks a RIFF/WAVE file to its format and data chunks, then hands out raw sample frames in the
 * machine's byte order, except 24-bit ones, which stay as stored. open() must succeed first: it
 * fills the format fields and leaves the reader at the samples. encoding() judges those fields
 * alone, so a caller can pick the matching read method before touching the data. The read methods
 * end in readRaw(), which checks sample size and remaining bytes before it copies.
 */
#include "samples/wave_file.h"

#include "samples/little_endian.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {
constexpr std::uint32_t kFormatFieldBytes = 16;
// The extension of an extensible format: size, valid bits, channel mask and
// the sub-format GUID.
constexpr std::uint32_t kExtensionBytes = 24;
// The size field does not count its own two bytes: 24 - 2 = 22.
constexpr std::uint16_t kExtensionSize = 22;
// Every standard sub-format GUID is its format code followed by these bytes.
constexpr unsigned char kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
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
    formatTag = le16(fmt);
    subFormat = 0;
    validBitsPerSample = 0;
    unsigned char ext[kExtensionBytes];
    // An extension that is short or unreadable does not fail the open. subFormat then stays 0, so
    // encoding() refuses 24 and 32 bits but still accepts 8 and 16.
    if (formatTag == kFormatExtensible && size >= kFormatFieldBytes + kExtensionBytes &&
        reader->read(ext, sizeof ext) && le16(ext) >= kExtensionSize) {
        validBitsPerSample = le16(ext + 2);
        // Offsets in ext: size at 0, valid bits at 2, channel mask at 4, GUID at 8. The GUID's
        // first two bytes are the code, and the 14 from offset 10 must match the tail before that
        // code counts.
        if (std::memcmp(ext + 10, kGuidTail, sizeof kGuidTail) == 0) subFormat = le16(ext + 8);
    }
    reader->ascend();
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

// The limit comes to 2^46 - 1 frames, so that even 65535 channels of 4 bytes fit in 64 bits. On
// false, bytes is left untouched.
bool CWaveFile::sampleBytes(std::uint64_t frames, unsigned bytesPerSample, std::uint64_t& bytes) const {
    // frames < 2^32 and channels < 2^16 in every call that matters; the
    // check keeps larger requests from wrapping.
    if (frames > (std::numeric_limits<std::uint64_t>::max() / 4) / 65536u) return false;
    bytes = frames * channels * bytesPerSample;
    return true;
}

CWaveFile::Encoding CWaveFile::encoding() const {
    if (bitsPerSample == 8) return Encoding::kUnsigned8;
    if (bitsPerSample == 16) return Encoding::kSigned16;
    // A frame of padded or overlapping samples is not a layout anyone writes
    // on purpose: such a header is damaged, not a format.
    if (blockAlign != std::uint32_t(channels) * (bitsPerSample / 8u)) return Encoding::kUnsupported;
    const std::uint16_t tag = formatTag == kFormatExtensible ? subFormat : formatTag;
    if (tag == kFormatPcm && bitsPerSample == 24) return Encoding::kSigned24;
    if (tag == kFormatPcm && bitsPerSample == 32) return Encoding::kSigned32;
    if (tag == kFormatFloat && bitsPerSample == 32) return Encoding::kFloat32;
    return Encoding::kUnsupported;
}

unsigned CWaveFile::bytesPerSample() const {
    switch (bitsPerSample) {
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 1;
    }
}

// The request is held against the rest of the file, not against dataSize. A closed file, an
// overflowing count and a shortage all report the same error.
bool CWaveFile::holdsFrames(std::uint64_t frames) {
    std::uint64_t bytes = 0;
    if (!isOpen() || !sampleBytes(frames, bytesPerSample(), bytes) ||
        bytes > std::uint64_t(reader->bytesLeft())) {
        lastError = kReadFailed;
        return false;
    }
    return true;
}

// The buffer must have room for frames * channels * bits / 8 bytes: 100 stereo frames of 24 bits
// take 600. A size mismatch is reported before anything is read, so the file position does not
// move.
bool CWaveFile::readRaw(void* buffer, std::uint64_t frames, unsigned bits) {
    if (bitsPerSample != bits) {
        lastError = kSizeMismatch;
        return false;
    }
    std::uint64_t bytes = 0;
    // holdsFrames() has to come first, because it also fails when nothing is open and so keeps the
    // null reader from being used. The size_t limit matters where size_t is narrower than 64 bits.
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
        // Swapping in place works because both bytes of a sample are fetched before that same
        // sample is overwritten.
        for (std::uint64_t i = 0; i < n; ++i) buffer[i] = std::int16_t(le16(b + 2 * i));
    }
    return true;
}

bool CWaveFile::readSamples24(CSample24* buffer, std::uint64_t frames) {
    static_assert(sizeof(CSample24) == 3);
    return readRaw(buffer, frames, 24);
}

// Integers and floats share this path: only the byte order changes, never the value, so the words
// are moved as bytes without knowing their type.
bool CWaveFile::readWords32(void* buffer, std::uint64_t frames) {
    if (!readRaw(buffer, frames, 32)) return false;
    if constexpr (std::endian::native == std::endian::big) {
        const std::uint64_t n = frames * channels;
        auto* b = static_cast<unsigned char*>(buffer);
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint32_t w = le32(b + 4 * i);
            std::memcpy(b + 4 * i, &w, 4);
        }
    }
    return true;
}

bool CWaveFile::readSamples32(std::int32_t* buffer, std::uint64_t frames) {
    return readWords32(buffer, frames);
}

bool CWaveFile::readSamplesFloat(float* buffer, std::uint64_t frames) {
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    return readWords32(buffer, frames);
}
