// The pattern store inside a whole instance: program changes from MIDI,
// morphing real controls, randomizing the sync offset alone.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using vxtest::quietHost;

// A whole plug-in per test, so patterns stored by one test are not seen by the next.
class EnginePatterns : public ::testing::Test {
protected:
    void block(vxtest::EventList& list) {
        // The events are queued first and take effect in the 64 frames processed right after.
        plugin.processEvents(list.events());
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        plugin.processReplacing(nullptr, outs, 64);
    }
    CVstPlugin plugin{quietHost};
    CEngine& engine = plugin.getEngine();
};

TEST_F(EnginePatterns, ProgramChange24SelectsTheBottomRightPatternAnd25Nothing) {
    vxtest::EventList p24;
    // Status 0xC3 is a program change on the fourth MIDI channel and 0xC0 one on the first; both
    // are followed. 24 = 4 * 5 + 4 is the last cell.
    p24.add(vxtest::midiEvent(0, 0xC3, 24, 0));
    block(p24);
    EXPECT_EQ(engine.patterns.currentX(), 4);
    EXPECT_EQ(engine.patterns.currentY(), 4);
    vxtest::EventList p25;
    // Numbers past 24 must not wrap round: 25 % 25 would select pattern 0, and 127 % 25 pattern 2.
    p25.add(vxtest::midiEvent(0, 0xC0, 25, 0)).add(vxtest::midiEvent(1, 0xC0, 127, 0));
    block(p25);
    EXPECT_EQ(engine.patterns.currentPattern(), 24);
    vxtest::EventList p7;
    p7.add(vxtest::midiEvent(0, 0xC0, 7, 0));
    block(p7);
    EXPECT_EQ(engine.patterns.currentX(), 2);
    EXPECT_EQ(engine.patterns.currentY(), 1);
}

TEST_F(EnginePatterns, AKnobMorphsInto20StepsAndLandsOnItsTargetAtTick100) {
    CPatternStore& store = engine.patterns;
    CKnob& knob = engine.controls.delayFeedbackKnob;
    // Morphing stays off during the set-up so that selecting a pattern takes effect at once.
    // Pattern 1 is stored with the knob at 1, then pattern 0 is made current with the knob at 0.
    store.setMorphEnabled(false);
    knob.set(1.0f);
    store.selectPattern(1);
    knob.set(1.0f);
    store.storeCurrent();
    store.selectPattern(0);
    knob.set(0.0f);
    store.setMorphEnabled(true);
    // A duration of 20 takes 100 ticks: 20 steps of 1 / 20, one every fifth tick.
    store.setMorphDuration(20);
    store.selectPattern(1);
    EXPECT_EQ(knob.get(), 0.0f) << "the value does not jump";
    float last = 0.0f;
    for (int t = 1; t <= 99; ++t) {
        store.tick();
        EXPECT_GE(knob.get(), last) << t;
        if (t % 5 != 0) {
            EXPECT_EQ(knob.get(), last) << "steps only every fifth tick, " << t;
        }
        last = knob.get();
    }
    // After 99 ticks 19 steps are done, the last at tick 95, which gives 0.95. Tick 100 has to set
    // exactly 1, without the rounding left by adding up steps.
    EXPECT_NEAR(knob.get(), 19.0f / 20.0f, 1e-5f);
    EXPECT_LT(knob.get(), 1.0f);
    store.tick();
    EXPECT_EQ(knob.get(), 1.0f);
    EXPECT_EQ(store.morphTicksLeft(), 0);
}

TEST_F(EnginePatterns, RandomizingOnlyTheSyncOffsetGivesWholeBeats) {
    // The flags are indexed by host parameter number, so only the sync offset may change; the
    // decay knob is the witness for the rest.
    engine.randomizeFlags.fill(false);
    engine.randomizeFlags[49] = true;
    const float decay = engine.controls.synthDecayKnob.get();
    // Forty fixed seeds try the range with many draws and still repeat the same way on each run.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine.random.seed(seed);
        engine.input(CEngine::kRandomize, 0.0f);
        const int offset = engine.loops.bank.currentSlot()->syncOffset();
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset, 64);
        EXPECT_FLOAT_EQ(plugin.getParameter(49), float(offset) / 64.0f);
    }
    EXPECT_EQ(engine.controls.synthDecayKnob.get(), decay);
}

TEST_F(EnginePatterns, RandomizeLeavesBypassVolumesPatternAndSampleAlone) {
    engine.randomizeFlags.fill(true);
    engine.random.seed(3);
    // 0.25 selects pattern 6, so a randomizer that went back to pattern 0 would be noticed.
    plugin.setParameter(50, 0.25f);
    const float before[] = {plugin.getParameter(1), plugin.getParameter(47), plugin.getParameter(48),
                            plugin.getParameter(50), plugin.getParameter(51)};
    for (int round = 0; round < 5; ++round) engine.input(CEngine::kRandomize, 0.0f);
    const float after[] = {plugin.getParameter(1), plugin.getParameter(47), plugin.getParameter(48),
                           plugin.getParameter(50), plugin.getParameter(51)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]) << i;
    for (std::int32_t p = 0; p < 52; ++p) EXPECT_TRUE(std::isfinite(plugin.getParameter(p))) << p;
}

// Program changes and parameter 50 on an audio thread while the user
// interface saves, restores, stores and clicks: the store's operations
// take turns (the thread sanitizer build checks the rest).
TEST_F(EnginePatterns, AudioSideSelectionsAndStateTransfersTakeTurns) {
    void* data = nullptr;
    const std::int32_t n = plugin.getChunk(&data, false);
    const auto* b = static_cast<const std::uint8_t*>(data);
    // The bank is copied before the thread starts, because data is overwritten by each later
    // getChunk.
    std::vector<std::uint8_t> bank(b, b + n);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        for (int k = 0; !stop.load(); ++k) {
            vxtest::EventList list;
            list.add(vxtest::midiEvent(0, 0xC0, k % 25, 0));
            plugin.processEvents(list.events());
            plugin.processReplacing(nullptr, outs, 64);
            // The program change and parameter 50 select the same pattern by two routes, and
            // tick() moves on any morph they start.
            plugin.setParameter(50, float(k % 25) / 24.0f);
            engine.patterns.tick();
        }
    });
    for (int round = 0; round < 6; ++round) {
        plugin.getChunk(&data, round % 2 == 1);
        // EXPECT and not ASSERT: returning early would destroy a thread that is still joinable,
        // which ends the process.
        EXPECT_EQ(plugin.setChunk(bank.data(), std::int32_t(bank.size()), false), 1);
        engine.patterns.pressCell(round % 5, 1);
        // The timer's call is made directly between press and release, so no real waiting is
        // needed.
        engine.patterns.holdTimerElapsed();
        engine.patterns.release();
        engine.patterns.idle();
    }
    stop = true;
    audio.join();
    const std::int32_t m = plugin.getChunk(&data, false);
    // Only the size is compared, as the pattern left selected depends on how the threads
    // interleaved.
    EXPECT_EQ(m, n) << "the same participants and names";
}

} // namespace
