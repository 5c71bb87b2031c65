#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// RIFF/WAVE output: 16- or 24-bit PCM, or 32-bit IEEE float (format tag 3,
// with the fact chunk such files carry).
enum class WavSampleFormat { kPcm16, kPcm24, kFloat32 };

namespace wav_encoding {

// [any] The header for a file of frames frames; data starts right after it.
std::vector<std::uint8_t> header(WavSampleFormat format, int channels, std::uint32_t sampleRate,
                                 std::uint64_t frames);
// [any] Appends interleaved samples taken from channel arrays. PCM clips to
// -1..1 and rounds to the nearest step, so 1.0 and -1.0 give the symmetric
// extremes; NaN becomes 0.
void appendSamples(std::vector<std::uint8_t>& out, WavSampleFormat format, const float* const* channels,
                   int channelCount, std::size_t frames);
int bytesPerSample(WavSampleFormat format);

} // namespace wav_encoding

// Streams blocks into a WAV file and writes the sizes when finished.
class CWavFileWriter {
public:
    // [ui] Throws CHostError when the file cannot be created.
    CWavFileWriter(const std::string& path, WavSampleFormat format, int channels, std::uint32_t sampleRate);
    ~CWavFileWriter();
    CWavFileWriter(const CWavFileWriter&) = delete;
    CWavFileWriter& operator=(const CWavFileWriter&) = delete;

    // [ui] Throws CHostError on a write error.
    void write(const float* const* channels, std::size_t frames);
    void finish();

private:
    std::string filePath;
    std::FILE* file = nullptr;
    WavSampleFormat sampleFormat;
    int channelCount;
    std::uint32_t rate;
    std::uint64_t framesWritten = 0;
    std::vector<std::uint8_t> buffer;
};
