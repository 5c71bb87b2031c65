// The audio callbacks as a host drives them.
#include "tests/support/library_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vxtest::LibraryHost;

namespace {

// Drives the plug-in's audio callbacks through the loaded library and checks what they leave in
// the host's buffers. SetUp makes an instance for the test, opens it, gives it rate and block size
// and switches it on, in that order; TearDown closes it. The tests fill both channels with this
// marker, render some frames and count exact matches, which tells written samples from untouched
// ones. The host's answers are static members of LibraryHost shared by all tests, so SetUp sets
// them again before it creates the instance.
constexpr float kGarbage = 0.375f;

class PluginAudio : public ::testing::Test {
protected:
    void SetUp() override {
        LibraryHost::versionAnswer = 2400;
        LibraryHost::giveTime = true;
        LibraryHost::time = {};
        LibraryHost::time.tempo = 120.0;
        LibraryHost::time.sampleRate = 44100.0;
        LibraryHost::time.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;
        ASSERT_TRUE(host.loaded());
        effect = host.create();
        ASSERT_NE(effect, nullptr);
        LibraryHost::call(effect, vst2::effOpen);
        LibraryHost::call(effect, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        LibraryHost::call(effect, vst2::effSetBlockSize, 0, 512);
        LibraryHost::call(effect, vst2::effMainsChanged, 0, 1);
    }
    void TearDown() override {
        // gtest runs TearDown even when an ASSERT in SetUp has failed, so effect can still be null
        // here.
        if (effect) LibraryHost::call(effect, vst2::effClose);
    }
    void fill(float value) {
        left.assign(kSize, value);
        right.assign(kSize, value);
    }
    // The buffers hold kSize samples, so frames must not exceed 64. The inputs are null because
    // the instrument has none.
    void replacing(std::int32_t frames) {
        float* outs[2] = {left.data(), right.data()};
        effect->processReplacing(effect, nullptr, outs, frames);
    }
    void accumulating(std::int32_t frames) {
        float* outs[2] = {left.data(), right.data()};
        effect->process(effect, nullptr, outs, frames);
    }
    static int countEqual(const std::vector<float>& v, float x) {
        int n = 0;
        for (float s : v) n += (s == x) ? 1 : 0;
        return n;
    }

    static constexpr int kSize = 64;
    LibraryHost host{vxtest::pluginPath()};
    vst2::AEffect* effect = nullptr;
    std::vector<float> left, right;
};

TEST_F(PluginAudio, BypassWritesExactlyTheRequestedZeros) {
    EXPECT_EQ(LibraryHost::call(effect, vst2::effSetBypass, 0, 1), 1);
    // With 17 frames the left channel must hold 17 zeros and 47 markers: a short write fails the
    // first count, an overrun the last.
    for (std::int32_t frames : {0, 1, 17, 48}) {
        fill(kGarbage);
        replacing(frames);
        EXPECT_EQ(countEqual(left, 0.0f), frames);
        EXPECT_EQ(countEqual(right, 0.0f), frames);
        EXPECT_EQ(countEqual(left, kGarbage), kSize - frames);
    }
    EXPECT_EQ(LibraryHost::call(effect, vst2::effSetBypass, 0, 0), 0);
}

TEST_F(PluginAudio, AccumulatingCallbackIgnoresBypassAndAddsToTheBuffer) {
    LibraryHost::call(effect, vst2::effSetBypass, 0, 1);
    fill(kGarbage);
    accumulating(32);
    // An empty instrument adds silence: what was there stays.
    EXPECT_EQ(countEqual(left, kGarbage), kSize);
    EXPECT_EQ(countEqual(right, kGarbage), kSize);
}

TEST_F(PluginAudio, EmptyInstrumentRendersSilenceInEveryTransportState) {
    for (bool giveTime : {true, false}) {
        // Static, so it is still false after the last pass; the next SetUp turns it back on.
        LibraryHost::giveTime = giveTime;
        for (int block = 0; block < 50; ++block) {
            fill(kGarbage);
            replacing(kSize);
            ASSERT_EQ(countEqual(left, 0.0f), kSize);
            ASSERT_EQ(countEqual(right, 0.0f), kSize);
            // Fifty blocks move the song position by 2.5 quarter notes, and the second pass goes
            // on from there.
            LibraryHost::time.ppqPos += 0.05;
            LibraryHost::time.samplePos += kSize;
        }
    }
}

TEST_F(PluginAudio, ConstructionReportsNoParameterToTheHost) {
    // Emptied first, so that entries from the fixture's own instance cannot count against the
    // second one.
    LibraryHost::automated.clear();
    vst2::AEffect* second = host.create();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(LibraryHost::automated.empty());
    LibraryHost::call(second, vst2::effClose);
}

} // namespace
