/*
 * Encodes float channels as interleaved 16-bit, 24-bit or float WAV data and streams them to a
 * file. The frame count is unknown at the start, so the constructor writes a header for zero
 * frames, write() appends blocks and counts them, and finish() goes back to put the true sizes in.
 * A file is complete only after finish() has returned without throwing.
 */
#include "host/wav_writer.h"

#include "host/byte_order.h"
#include "host/file_io.h"
#include "host/host_error.h"

#include <cmath>
#include <cstring>

namespace wav_encoding {

namespace {

using byte_order::appendLE16;
using byte_order::appendLE32;
using byte_order::appendTag;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;

// Clips to -1..1 and rounds to nearest, halves away from zero: 0.5 * 32767 = 16383.5 becomes
// 16384. NaN is caught first because clipping would let it through and converting it to an integer
// is undefined. The scale is symmetric, so -1 gives -32767.
std::int32_t quantise(float x, float full) {
    if (std::isnan(x)) return 0;
    const float clipped = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
    const float scaled = clipped * full;
    return std::int32_t(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

} // namespace

int bytesPerSample(WavSampleFormat format) {
    switch (format) {
    case WavSampleFormat::kPcm16:
        return 2;
    case WavSampleFormat::kPcm24:
        return 3;
    case WavSampleFormat::kFloat32:
        return 4;
    }
    return 2;
}

std::vector<std::uint8_t> header(WavSampleFormat format, int channels, std::uint32_t sampleRate,
                                 std::uint64_t frames) {
    const bool isFloat = format == WavSampleFormat::kFloat32;
    const std::uint32_t blockAlign = std::uint32_t(channels * bytesPerSample(format));
    // Calculated in 64 bits so that an overlong render shows up in the size check below instead of
    // wrapping round.
    const std::uint64_t data = frames * blockAlign;
    const std::uint64_t padded = data + (data & 1);
    // Float files carry cbSize in fmt and a fact chunk with the frame count.
    const std::uint32_t fmtSize = isFloat ? 18 : 16;
    // The RIFF size leaves out its own first 8 bytes. For 100 frames of 16-bit stereo it is 4 + 24
    // + 8 + 400 = 436. The pad byte counts here, but not in the data chunk's own length.
    const std::uint64_t riff = 4 + (8 + fmtSize) + (isFloat ? 12 : 0) + 8 + padded;
    if (riff > 0xFFFFFFFFull) throw CHostError("the render is too long for a WAV file");

    std::vector<std::uint8_t> out;
    appendTag(out, "RIFF");
    appendLE32(out, std::uint32_t(riff));
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLE32(out, fmtSize);
    appendLE16(out, isFloat ? kFormatFloat : kFormatPcm);
    appendLE16(out, std::uint16_t(channels));
    appendLE32(out, sampleRate);
    appendLE32(out, sampleRate * blockAlign);
    appendLE16(out, std::uint16_t(blockAlign));
    appendLE16(out, std::uint16_t(bytesPerSample(format) * 8));
    if (isFloat) {
        appendLE16(out, 0);
        appendTag(out, "fact");
        appendLE32(out, 4);
        appendLE32(out, std::uint32_t(frames));
    }
    appendTag(out, "data");
    appendLE32(out, std::uint32_t(data));
    return out;
}

void appendSamples(std::vector<std::uint8_t>& out, WavSampleFormat format, const float* const* channels,
                   int channelCount, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channelCount; ++c) {
            const float x = channels[c][i];
            switch (format) {
            case WavSampleFormat::kPcm16:
                appendLE16(out, std::uint16_t(std::int16_t(quantise(x, 32767.0f))));
                break;
            case WavSampleFormat::kPcm24: {
                // The low three bytes of the two's complement value are the 24-bit sample, lowest
                // byte first: -1 is written as FF FF FF.
                const auto v = std::uint32_t(quantise(x, 8388607.0f));
                out.push_back(std::uint8_t(v));
                out.push_back(std::uint8_t(v >> 8));
                out.push_back(std::uint8_t(v >> 16));
                break;
            }
            case WavSampleFormat::kFloat32: {
                std::uint32_t bits;
                // Float samples keep their exact bits, with no clipping, so values beyond 1
                // survive.
                std::memcpy(&bits, &x, sizeof bits);
                appendLE32(out, bits);
                break;
            }
            }
        }
    }
}

} // namespace wav_encoding

CWavFileWriter::CWavFileWriter(const std::string& path, WavSampleFormat format, int channels,
                               std::uint32_t sampleRate)
    : filePath(path), sampleFormat(format), channelCount(channels), rate(sampleRate) {
    file = file_io::openForWriting(path);
    if (!file) throw CHostError("cannot create '" + path + "'");
    // The header's length depends only on the sample format, so the final one fits exactly over
    // this one.
    const auto head = wav_encoding::header(sampleFormat, channelCount, rate, 0);
    if (std::fwrite(head.data(), 1, head.size(), file) != head.size())
        throw CHostError("cannot write '" + filePath + "'");
}

CWavFileWriter::~CWavFileWriter() {
    // Without a finish() the file is closed as it stands, its header still claiming zero frames.
    if (file) std::fclose(file);
}

// Call only before finish(), which closes the file. Frames are counted after a successful write,
// so the final header never includes a block that failed.
void CWavFileWriter::write(const float* const* channels, std::size_t frames) {
    buffer.clear();
    wav_encoding::appendSamples(buffer, sampleFormat, channels, channelCount, frames);
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
        throw CHostError("cannot write '" + filePath + "'");
    framesWritten += frames;
}

void CWavFileWriter::finish() {
    if (!file) return;
    const auto head = wav_encoding::header(sampleFormat, channelCount, rate, framesWritten);
    const std::uint64_t data =
        framesWritten * std::uint64_t(channelCount * wav_encoding::bytesPerSample(sampleFormat));
    bool ok = true;
    // The pad byte belongs right after the samples, so it is written before seeking back. Three
    // mono 24-bit frames make 9 bytes and need one.
    if (data & 1) ok = std::fputc(0, file) != EOF;
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0 &&
         std::fwrite(head.data(), 1, head.size(), file) == head.size();
    // fclose stands first so that it runs even after an earlier failure; it may also report
    // buffered data that could not be written. Clearing file before the throw keeps the destructor
    // from closing it twice.
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (!ok) throw CHostError("cannot write '" + filePath + "'");
}
