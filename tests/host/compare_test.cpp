/*
 * Compares small stereo WAV files that the tests write to the temporary directory themselves.
 * compareWavFiles reports whether the shapes match, the largest difference and its place;
 * runCompare holds that against a tolerance and returns 0 for a match or 1 for a mismatch. A file
 * that can't be read as WAV throws instead.
 */
#include "host/compare_command.h"
#include "host/file_io.h"
#include "host/host_error.h"
#include "host/wav_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The length of left is the frame count for both channels, so right must be at least as long or
// the encoder would read past its end. Float samples keep the values unrounded.
std::string writeWav(const char* name, std::vector<float> left, std::vector<float> right,
                     std::uint32_t rate = 44100) {
    const std::string path = ::testing::TempDir() + name;
    std::vector<std::uint8_t> bytes = wav_encoding::header(WavSampleFormat::kFloat32, 2, rate, left.size());
    const float* channels[] = {left.data(), right.data()};
    wav_encoding::appendSamples(bytes, WavSampleFormat::kFloat32, channels, 2, left.size());
    file_io::writeFile(path, bytes);
    return path;
}

TEST(Compare, FindsTheLargestDifferenceAndWhereItIs) {
    const std::string a = writeWav("cmp_a.wav", {0.0f, 0.5f, -0.25f}, {0.1f, 0.2f, 0.3f});
    const std::string b = writeWav("cmp_b.wav", {0.0f, 0.5f, -0.25f}, {0.1f, 0.2f + 3e-5f, 0.3f});
    const CCompareResult same = compareWavFiles(a, a);
    EXPECT_TRUE(same.sameShape);
    EXPECT_EQ(same.maxDifference, 0.0);
    const CCompareResult r = compareWavFiles(a, b);
    ASSERT_TRUE(r.sameShape);
    EXPECT_NEAR(r.maxDifference, 3e-5, 1e-7); // within float steps near 0.2
    // Channels and frames count from 0, so this is the second sample of the right channel.
    EXPECT_EQ(r.atChannel, 1);
    EXPECT_EQ(r.atFrame, 1u);
    EXPECT_FLOAT_EQ(float(r.peakA), 0.5f);

    std::FILE* out = std::tmpfile();
    // The difference of 3e-5 lies between the two tolerances.
    EXPECT_EQ(runCompare(a, b, 1e-4, out), 0);
    EXPECT_EQ(runCompare(a, b, 1e-5, out), 1);
    std::fclose(out);
}

TEST(Compare, ANaNOnOneSideOnlyIsAMismatch) {
    const std::string a = writeWav("cmp_nan_a.wav", {NAN, 0.0f}, {0.0f, 0.0f});
    const std::string b = writeWav("cmp_nan_b.wav", {0.0f, 0.0f}, {0.0f, 0.0f});
    // NaN in the same place on both sides counts as equal, although NaN - NaN is NaN.
    EXPECT_EQ(compareWavFiles(a, a).maxDifference, 0.0);
    // Infinity is above every finite tolerance.
    EXPECT_TRUE(std::isinf(compareWavFiles(a, b).maxDifference));
}

TEST(Compare, DifferentLengthsOrRatesAreMismatchesAndBrokenFilesErrors) {
    const std::string a = writeWav("cmp_len_a.wav", {0.0f, 0.0f}, {0.0f, 0.0f});
    const std::string b = writeWav("cmp_len_b.wav", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    const std::string c = writeWav("cmp_rate.wav", {0.0f, 0.0f}, {0.0f, 0.0f}, 48000);
    EXPECT_FALSE(compareWavFiles(a, b).sameShape);
    EXPECT_FALSE(compareWavFiles(a, c).sameShape);
    std::FILE* out = std::tmpfile();
    // All samples are 0 and the tolerance is wide, so only the length can cause the 1.
    EXPECT_EQ(runCompare(a, b, 1.0, out), 1);
    std::fclose(out);

    const std::string junk = ::testing::TempDir() + "cmp_junk.wav";
    // The file ends inside the size field after the RIFF tag.
    file_io::writeFile(junk, {'R', 'I', 'F', 'F', 1, 2});
    EXPECT_THROW(compareWavFiles(a, junk), CHostError);
    EXPECT_THROW(compareWavFiles(a, ::testing::TempDir() + "cmp_missing.wav"), CHostError);
}

} // namespace
