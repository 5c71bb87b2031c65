// The plug-in object in-process: what its host calls change in the engine.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxtest::quietHost;

// The engine works with the whole number, while the plug-in goes on reporting the rate exactly as
// the host set it.
TEST(PluginObject, TruncatesAFractionalSampleRate) {
    CVstPlugin plugin(quietHost);
    EXPECT_EQ(plugin.getEngine().values.rate(), 44100);
    plugin.setSampleRate(48000.9f);
    EXPECT_EQ(plugin.getEngine().values.rate(), 48000);
    EXPECT_FLOAT_EQ(plugin.getSampleRate(), 48000.9f);
}

// Both rates are set before either is read, so a value shared between instances would show the
// second rate in the first.
TEST(PluginObject, InstancesKeepTheirOwnSampleRates) {
    CVstPlugin a(quietHost), b(quietHost);
    a.setSampleRate(96000.0f);
    b.setSampleRate(22050.0f);
    EXPECT_EQ(a.getEngine().values.rate(), 96000);
    EXPECT_EQ(b.getEngine().values.rate(), 22050);
}

// The two calls differ in what silence means. process adds to the buffers, so a held engine must
// leave the 0.5 alone, while processReplacing owns the output and has to write zeros.
TEST(PluginObject, HeldAudioGivesSilenceAndAddsNothing) {
    CVstPlugin plugin(quietHost);
    std::vector<float> l(32, 0.5f), r(32, 0.5f);
    float* outs[2] = {l.data(), r.data()};
    plugin.getEngine().handshake.holdAndWait();
    // Accumulating: the host's own signal stays as it is.
    plugin.process(nullptr, outs, 32);
    EXPECT_EQ(l, std::vector<float>(32, 0.5f));
    EXPECT_EQ(r, std::vector<float>(32, 0.5f));
    // Replacing: silence, never what the buffers held before.
    plugin.processReplacing(nullptr, outs, 32);
    EXPECT_EQ(l, std::vector<float>(32, 0.0f));
    EXPECT_EQ(r, std::vector<float>(32, 0.0f));
    // The blocks turned away must not leave the engine marked as processing.
    EXPECT_FALSE(plugin.getEngine().handshake.processing());
    plugin.getEngine().handshake.release();
    // Filled again so that the zeros can only come from the block after the release, which is
    // silent because nothing plays.
    std::fill(l.begin(), l.end(), 0.5f);
    plugin.processReplacing(nullptr, outs, 32);
    EXPECT_EQ(l, std::vector<float>(32, 0.0f));
}

TEST(PluginObject, SetBypassAnswersWithTheFlag) {
    CVstPlugin plugin(quietHost);
    EXPECT_TRUE(plugin.setBypass(true));
    EXPECT_TRUE(plugin.bypassed());
    // The answer is the new bypass state, so false here means bypass is off and not that the call
    // failed.
    EXPECT_FALSE(plugin.setBypass(false));
}

// A negative length, no buffer list, a missing right channel and an empty block. With one channel
// missing the whole call is dropped, so the valid left buffer keeps its 0.25 too.
TEST(PluginObject, StrangeBlockCallsAreHarmless) {
    CVstPlugin plugin(quietHost);
    std::vector<float> l(8, 0.25f), r(8, 0.25f);
    float* outs[2] = {l.data(), r.data()};
    float* noRight[2] = {l.data(), nullptr};
    plugin.processReplacing(nullptr, outs, -5);
    plugin.processReplacing(nullptr, nullptr, 8);
    plugin.processReplacing(nullptr, noRight, 8);
    plugin.process(nullptr, outs, 0);
    EXPECT_EQ(l, std::vector<float>(8, 0.25f));
}

// The tick runs on the first sample an instance processes and then every
// 258 samples, whatever the block sizes.
TEST(ControlTick, RunsEvery258SamplesAcrossBlocks) {
    // Sizes just below and at the period, and one long enough to hold several ticks. One context
    // lives through all blocks of a size, so its count has to carry over from block to block.
    for (int block : {1, 7, 64, 257, 258, 1000}) {
        CBlockContext c;
        std::vector<long> ticks;
        long sample = 0;
        while (sample < 3000) {
            for (int i = 0; i < block; ++i, ++sample)
                if (c.tickDue()) ticks.push_back(sample);
        }
        ASSERT_GE(ticks.size(), 3u);
        EXPECT_EQ(ticks[0], 0) << "block " << block;
        for (std::size_t k = 1; k < ticks.size(); ++k)
            EXPECT_EQ(ticks[k] - ticks[k - 1], 258) << "block " << block;
    }
}

} // namespace

namespace {

// A host that stops processing mid-morph still calls the editor's idle;
// that call finishes the morph.
TEST(PluginEditor, HostIdleEndsAMorphAStoppedHostLeftHalfWay) {
    CVstPlugin plugin(vxtest::quietHost);
    CEngine& engine = plugin.getEngine();
    std::uint32_t now = 1000;
    // Replaces the clock so that the test decides how much time has passed; the tick below happens
    // at 1000.
    engine.patterns.setClock([&now] { return now; });
    plugin.setParameter(2, 0.9f);
    engine.patterns.selectPattern(4); // never stored: glides to the defaults
    engine.patterns.tick();
    ASSERT_GT(engine.patterns.morphTicksLeft(), 0);
    plugin.dispatcher(vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_GT(engine.patterns.morphTicksLeft(), 0) << "the host has not stalled yet";
    // Just past the 2000 ms a host may go without a tick before idle ends the morph.
    now += 2001;
    plugin.dispatcher(vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(engine.patterns.morphTicksLeft(), 0);
    EXPECT_FLOAT_EQ(plugin.getParameter(2), 0.5f);
}

} // namespace

namespace {

TEST(PluginInfoLine, ALoadedLoopIsAnnouncedOnTheInfoLine) {
    CVstPlugin plugin(vxtest::quietHost);
    CEngine& engine = plugin.getEngine();
    EXPECT_EQ(engine.infoPanel.text(), "");
    ASSERT_TRUE(engine.loops.bank.slot(1).loadLoop(VX_SOURCE_DIR "/examples/demo_loop.wav", "demo_loop.wav"));
    // Selects slot 1, the one loaded above, as 1/9 is the first step up from slot 0.
    plugin.setParameter(51, 1.0f / 9.0f);
    engine.editorIdle();
    EXPECT_EQ(engine.infoPanel.text(), "Playing: demo_loop.wav, 4 beats at 120.00 bpm.");
}

} // namespace

namespace {

// The time request of every block, and what the host answers it with.
std::vector<vst2::iptr> gTimeRequests;
// The host callback is a plain function without a user pointer, so the log and the answer are
// globals. The answer is returned by address and must outlive the call.
vst2::VstTimeInfo gTimeAnswer{};
vst2::iptr VX_VST_CALL timeHost(vst2::AEffect* e, std::int32_t opcode, std::int32_t index, vst2::iptr value,
                                void* ptr, float opt) {
    if (opcode != vst2::audioMasterGetTime) return vxtest::quietHost(e, opcode, index, value, ptr, opt);
    gTimeRequests.push_back(value);
    return reinterpret_cast<vst2::iptr>(&gTimeAnswer);
}

TEST(PluginTransport, EachBlockAsksForBeatsTempoAndClockAndFollowsTheAnswer) {
    // The globals keep their contents between tests, so both are reset first.
    gTimeRequests.clear();
    gTimeAnswer = {};
    gTimeAnswer.tempo = 97.0;
    // The flags tell the plug-in which fields it may use; tempo counts only when marked valid.
    gTimeAnswer.flags = vst2::kVstTempoValid | vst2::kVstTransportPlaying;
    CVstPlugin plugin(timeHost);
    CEngine& engine = plugin.getEngine();
    engine.syncToHost.store(true);
    ASSERT_TRUE(engine.loops.bank.slot(0).loadLoop(VX_SOURCE_DIR "/examples/demo_loop.wav", "demo_loop.wav"));
    std::vector<float> l(64), r(64);
    float* outs[2] = {l.data(), r.data()};
    plugin.processReplacing(nullptr, outs, 64);
    plugin.processReplacing(nullptr, outs, 64);
    // One request for each of the two blocks and none from creating the plug-in or loading the
    // loop. The value combines three bits, 0x8000, 0x0400 and 0x0200, for the clock, the tempo and
    // the beats.
    EXPECT_EQ(gTimeRequests, (std::vector<vst2::iptr>{0x8600, 0x8600}));
    // The same file is announced at 120 bpm when loaded, so 97 can only have come from the host.
    EXPECT_FLOAT_EQ(engine.loops.bank.slot(0).playbackTempo(), 97.0f) << "the host's tempo reached the loop";
}

} // namespace
