/*
 * Checks WAV output byte by byte, then reads it back. The header tests go through CWavFileWriter
 * and a temporary file, since its constructor is given no length and the size fields can be judged
 * only after finish(). The sample tests call wav_encoding::appendSamples on a byte vector. The
 * reader tests join wav_encoding::header and appendSamples into a file in memory, or spoil such a
 * header and expect CWavData::parse to throw.
 */
#include "host/byte_order.h"
#include "host/file_io.h"
#include "host/host_error.h"
#include "host/wav_reader.h"
#include "host/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using byte_order::readLE16;
using byte_order::readLE32;

// The name is appended directly because TempDir() already ends in a separator.
std::string tempPath(const char* name) {
    return ::testing::TempDir() + name;
}

// dataOffset is where the samples start: 12 bytes of RIFF header, 8 + fmtSize for the fmt chunk
// and 8 for the data chunk header, so 44 for PCM. Float adds a 12-byte fact chunk and a longer fmt
// chunk: 12 + 8 + 18 + 12 + 8 = 58.
struct HeaderCase {
    WavSampleFormat format;
    std::uint16_t tag;
    std::uint16_t bits;
    std::uint32_t fmtSize;
    std::size_t dataOffset;
};

TEST(WavWriter, FileHeadersCarryFormatRatesAndTrueSizes) {
    const HeaderCase cases[] = {
        {WavSampleFormat::kPcm16, 1, 16, 16, 44},
        {WavSampleFormat::kPcm24, 1, 24, 16, 44},
        {WavSampleFormat::kFloat32, 3, 32, 18, 58},
    };
    const std::size_t frames = 1000;
    std::vector<float> left(frames, 0.25f), right(frames, -0.25f);
    const float* channels[] = {left.data(), right.data()};
    for (const HeaderCase& c : cases) {
        const std::string path = tempPath("host_header.wav");
        CWavFileWriter writer(path, c.format, 2, 48000);
        // Two calls of different length, so the sizes in the header must be the sum of both, 1000
        // frames, and not those of the last call.
        writer.write(channels, 600);
        writer.write(channels, 400);
        writer.finish();
        const Bytes b = file_io::readFile(path, 1 << 20);
        // Bytes per frame over both channels: 24 bits give 2 * 24 / 8 = 6, hence 6000 data bytes
        // and a file of 6044.
        const std::uint32_t blockAlign = 2u * c.bits / 8u;
        // ASSERT ends the test here on a short file, before the fixed offsets below index past its
        // end.
        ASSERT_EQ(b.size(), c.dataOffset + frames * blockAlign);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        // The RIFF size leaves out the 4-byte tag and the size field itself.
        EXPECT_EQ(readLE32(&b[4]), b.size() - 8);
        EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
        EXPECT_EQ(readLE32(&b[16]), c.fmtSize);
        EXPECT_EQ(readLE16(&b[20]), c.tag);
        EXPECT_EQ(readLE16(&b[22]), 2);
        EXPECT_EQ(readLE32(&b[24]), 48000u);
        EXPECT_EQ(readLE32(&b[28]), 48000u * blockAlign);
        EXPECT_EQ(readLE16(&b[32]), blockAlign);
        EXPECT_EQ(readLE16(&b[34]), c.bits);
        // The fmt body starts at 20, so 18 bytes of it put the fact chunk at 38 and its frame
        // count at 46. The count is per channel, not per sample value.
        if (c.format == WavSampleFormat::kFloat32) {
            EXPECT_EQ(readLE16(&b[36]), 0); // cbSize
            EXPECT_EQ(std::memcmp(&b[38], "fact", 4), 0);
            EXPECT_EQ(readLE32(&b[46]), frames);
        }
        EXPECT_EQ(std::memcmp(&b[c.dataOffset - 8], "data", 4), 0);
        EXPECT_EQ(readLE32(&b[c.dataOffset - 4]), frames * blockAlign);
        std::remove(path.c_str());
    }
}

TEST(WavWriter, AnOddDataSizeIsPaddedAndCountedInTheRiffSize) {
    const std::string path = tempPath("host_odd.wav");
    const float one[] = {0.5f};
    const float* channels[] = {one};
    CWavFileWriter writer(path, WavSampleFormat::kPcm24, 1, 44100);
    writer.write(channels, 1);
    writer.finish();
    const Bytes b = file_io::readFile(path, 1 << 10);
    // 44 header bytes, one 3-byte sample and one pad byte. The data size stays 3, while the RIFF
    // size is 48 - 8 = 40 and so includes the pad.
    ASSERT_EQ(b.size(), 44u + 3u + 1u);
    EXPECT_EQ(readLE32(&b[40]), 3u);
    EXPECT_EQ(readLE32(&b[4]), b.size() - 8);
    std::remove(path.c_str());
}

// Encodes a single mono sample and returns it as a signed integer, so the table below can list
// plain numbers.
std::int32_t encodedValue(WavSampleFormat format, float x) {
    Bytes out;
    const float* channel[] = {&x};
    wav_encoding::appendSamples(out, format, channel, 1, 1);
    if (format == WavSampleFormat::kPcm16) return std::int16_t(readLE16(out.data()));
    // The three bytes go into the top of the word so that the shift back by 8 extends the sign: FF
    // FF FF becomes 0xFFFFFF00, then -1.
    const auto raw =
        std::int32_t(std::uint32_t(out[0]) << 8 | std::uint32_t(out[1]) << 16 | std::uint32_t(out[2]) << 24);
    return raw >> 8;
}

TEST(WavWriter, PcmClipsAndRoundsToTheNearestStep) {
    struct Case {
        float in;
        std::int32_t pcm16;
        std::int32_t pcm24;
    };
    // The scale is 32767 or 8388607 on both sides of zero, so -1.0 never reaches -32768. NaN
    // becomes silence. The small inputs sit around half a 16-bit step: 0.4 of a step rounds to 0,
    // yet in 24 bits it is 0.4 * 8388607 / 32767 = 102.4, stored as 102.
    const Case cases[] = {
        {0.0f, 0, 0},
        {1.0f, 32767, 8388607},
        {-1.0f, -32767, -8388607},
        {1.5f, 32767, 8388607},
        {-7.0f, -32767, -8388607},
        {INFINITY, 32767, 8388607},
        {-INFINITY, -32767, -8388607},
        {NAN, 0, 0},
        {0.5f, 16384, 4194304}, // 16383.5 and 4194303.5 round away from zero
        {-0.5f, -16384, -4194304},
        {0.4f / 32767.0f, 0, 102},
        {0.6f / 32767.0f, 1, 154},
        {-0.6f / 32767.0f, -1, -154},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodedValue(WavSampleFormat::kPcm16, c.in), c.pcm16) << c.in;
        EXPECT_EQ(encodedValue(WavSampleFormat::kPcm24, c.in), c.pcm24) << c.in;
    }
}

TEST(WavWriter, FloatKeepsTheExactBitsAndChannelsInterleave) {
    const float left[] = {0.1f, -0.0f, 1e-30f, 3.5f};
    const float right[] = {-0.2f, 1.0f, -1e-30f, -3.5f};
    const float* channels[] = {left, right};
    Bytes out;
    wav_encoding::appendSamples(out, WavSampleFormat::kFloat32, channels, 2, 4);
    ASSERT_EQ(out.size(), 32u);
    // A stereo float frame takes 8 bytes, so frame 2 has left at 16 and right at 20. Bits are
    // compared instead of values because -0.0f == 0.0f would hide a lost sign.
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint32_t l, r;
        std::memcpy(&l, &left[i], 4);
        std::memcpy(&r, &right[i], 4);
        EXPECT_EQ(readLE32(&out[i * 8]), l);
        EXPECT_EQ(readLE32(&out[i * 8 + 4]), r);
    }
}

TEST(WavReader, ReadsBackWhatTheWriterWrote) {
    const float left[] = {0.5f, -0.25f, 0.125f};
    const float right[] = {-1.0f, 1.0f, 0.0f};
    const float* channels[] = {left, right};
    for (WavSampleFormat f : {WavSampleFormat::kPcm16, WavSampleFormat::kPcm24, WavSampleFormat::kFloat32}) {
        // The frame count must be known up front here. The data comes to 12, 18 or 24 bytes, all
        // even, so no pad byte has to be added by hand.
        Bytes file = wav_encoding::header(f, 2, 22050, 3);
        wav_encoding::appendSamples(file, f, channels, 2, 3);
        const CWavData wav = CWavData::parse(file);
        ASSERT_EQ(wav.channels.size(), 2u);
        ASSERT_EQ(wav.frames(), 3u);
        EXPECT_EQ(wav.sampleRate, 22050u);
        // PCM may differ by its rounding, as 0.5 is stored as 16384 and not 16383.5. Float has a
        // tolerance of zero and must come back exactly.
        const float step =
            f == WavSampleFormat::kPcm16 ? 1.0f / 16384 : (f == WavSampleFormat::kPcm24 ? 1e-6f : 0.0f);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(wav.channels[0][i], left[i], step);
            EXPECT_NEAR(wav.channels[1][i], right[i], step);
        }
    }
}

TEST(WavReader, DamagedFilesAreRejected) {
    // A bare 44-byte header with no frames. Byte 16 is the low byte of the fmt size, so 0xFF
    // claims 255 bytes where 24 remain; byte 34 holds the bits per sample; a cut at 30 bytes ends
    // inside the fmt chunk.
    Bytes good = wav_encoding::header(WavSampleFormat::kPcm16, 2, 44100, 0);
    Bytes notRiff = good;
    notRiff[0] = 'X';
    Bytes fmtTooLong = good;
    fmtTooLong[16] = 0xFF;
    Bytes eightBit = good;
    eightBit[34] = 8;
    for (const Bytes& b : {Bytes{}, notRiff, fmtTooLong, eightBit, Bytes(good.begin(), good.begin() + 30)})
        EXPECT_THROW(CWavData::parse(b), CHostError);
}

} // namespace
