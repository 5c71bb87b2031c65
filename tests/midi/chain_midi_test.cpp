// MIDI in the processing paths while a loop plays: where in the block each
// event takes effect, and notes played in retuning the resonators.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/engine.h"
#include "instrument/midi_input.h"
#include "tests/midi/click_loop.h"
#include "tests/midi/midi_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using vxtest::EventList;

// A host whose transport plays at 120 beats per minute from bar 1.
struct PlayingHost : CHostLink {
    CTransportInfo time{};
    bool accept = true;
    PlayingHost() {
        time.tempo = 120.0;
        time.ppqValid = true;
        time.tempoValid = true;
        time.playing = true;
    }
    void advance(std::int32_t frames) {
        time.samplePos += frames;
        time.ppqPos += double(frames) / 22050.0;
    }
    bool acceptParameters() const override { return accept; }
    void setAcceptParameters(bool on) override { accept = on; }
    void setParameterAutomated(std::int32_t, float) override {}
    const CTransportInfo* transport() override { return &time; }
    std::int32_t outputLatency() override { return 0; }
};

// Remembers, for every event, the sample it came at and how many output
// samples the chain had produced by then.
struct TimingSink : CEventSink {
    CEngine* engine = nullptr;
    CBlockContext* context = nullptr;
    CEventSink* next = nullptr;
    struct Hit {
        std::int32_t sample;
        int produced;
        int key;
    };
    std::vector<Hit> hits;
    int meterStart = 0;
    void onEvent(const CHostEvent& e) override {
        hits.push_back({context->sampleIndex, engine->meter.count.load() - meterStart, e.data[1]});
        if (next) next->onEvent(e);
    }
};

class ChainMidi : public ::testing::Test {
protected:
    static constexpr std::int32_t kFrames = 512;
    vxtest::ClickLoop clicks;
    PlayingHost host;
    CEngine engine{&host};
    CBlockContext context;
    std::vector<float> left = std::vector<float>(kFrames), right = std::vector<float>(kFrames);

    void SetUp() override {
        const std::string path = clicks.path();
        ASSERT_TRUE(engine.loops.bank.slot(0).loadLoop(path, path));
        // The host's beat position has to move before a block counts as playing.
        block(nullptr, nullptr);
    }
    void block(EventList* list, CEventSink* sink, std::int32_t frames = kFrames) {
        if (list) context.events.setPending(list->view());
        float* outs[2] = {left.data(), right.data()};
        CBlockChain::run(engine, context, sink, outs, frames, true);
        host.advance(frames);
    }
    TimingSink timing() {
        TimingSink t;
        t.engine = &engine;
        t.context = &context;
        t.meterStart = engine.meter.count.load();
        return t;
    }
};

TEST_F(ChainMidi, FrameZeroTakesEffectFromSample1InTheFullChain) {
    TimingSink sink = timing();
    EventList list;
    list.note(0, 70, 100);
    block(&list, &sink);
    ASSERT_EQ(engine.meter.count.load() - sink.meterStart, kFrames) << "the full chain ran";
    ASSERT_EQ(sink.hits.size(), 1u);
    EXPECT_EQ(sink.hits[0].sample, 1);
    EXPECT_EQ(sink.hits[0].produced, 1) << "only sample 0 was made without it";
}

TEST_F(ChainMidi, InTheRawPathAnEventFollowsTheSampleItArrivesAt) {
    engine.bypassSwitch = 1.0f;
    TimingSink sink = timing();
    EventList list;
    list.note(0, 70, 100);
    block(&list, &sink);
    ASSERT_EQ(sink.hits.size(), 1u);
    EXPECT_EQ(sink.hits[0].sample, 1);
    EXPECT_EQ(sink.hits[0].produced, 2);
}

TEST_F(ChainMidi, EqualFramesComeInHostOrderOnConsecutiveSamples) {
    TimingSink sink = timing();
    EventList list;
    list.note(40, 71, 1).note(40, 72, 1).note(12, 73, 1).note(40, 74, 1);
    block(&list, &sink);
    ASSERT_EQ(sink.hits.size(), 4u);
    const int keys[] = {73, 71, 72, 74};
    const std::int32_t samples[] = {13, 41, 42, 43};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sink.hits[std::size_t(i)].key, keys[i]);
        EXPECT_EQ(sink.hits[std::size_t(i)].sample, samples[i]);
    }
}

TEST_F(ChainMidi, ANotePlayedWhileTheLoopRunsRetunesTheResonatorsAtTheNextTick) {
    block(nullptr, nullptr);
    const std::int32_t ring60 = engine.modules.synthLeft.ringLength(0);
    const float ratio60 = engine.modules.synthLeft.targetRatio();

    CMidiInput midi;
    midi.bind(&engine.midiTargets);
    EventList list;
    list.note(100, 72, 100);
    block(&list, &midi);
    const int s = int(engine.loops.bank.slot(0).positionFraction() * 128.0f);
    EXPECT_EQ(engine.sequencer.heldNote(), 72);
    EXPECT_EQ(engine.sequencer.step(std::max(0, s - 1)), 72);
    for (int i = 0; i < 3; ++i) block(nullptr, nullptr);
    // An octave up: the target pitch doubles and the rings get about half as long.
    EXPECT_NEAR(engine.modules.synthLeft.targetRatio() / ratio60, 2.0f, 1e-4f);
    EXPECT_LT(engine.modules.synthLeft.ringLength(0), ring60);
    // The key is up: the gate of playback mode 0 would close.
    EventList off;
    off.noteOff(0, 72);
    block(&off, &midi);
    EXPECT_FALSE(engine.noteDown());
}

TEST_F(ChainMidi, InPlaybackMode2ThePedalGatesTheLoop) {
    engine.playbackMode = CEngine::kSustainPedal;
    CMidiInput midi;
    midi.bind(&engine.midiTargets);
    // The gate is taken once per block: the block after the pedal hears the loop.
    EventList down;
    down.controller(0, 64, 127);
    block(&down, &midi);
    EXPECT_TRUE(engine.beginChainBlock(context, false).gateOpen);
    EventList up;
    up.controller(0, 64, 0);
    block(&up, &midi);
    EXPECT_FALSE(engine.beginChainBlock(context, false).gateOpen);
}

} // namespace
