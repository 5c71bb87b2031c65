// The transport in the block procedure: host placement, tempo following,
// the own transport and what each block decides.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/engine.h"
#include "engine/transport.h"
#include "tests/samples/recorder.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wavtest;

namespace {

// Stands in for the host side of the engine. Tests set its fields between blocks, and hasTime =
// false makes it answer like a host without time information.
struct FakeHost : CHostLink {
    bool acceptParameters() const override { return accept; }
    void setAcceptParameters(bool on) override { accept = on; }
    void setParameterAutomated(std::int32_t, float) override {}
    const CTransportInfo* transport() override {
        // Counted before the check, so a request answered with null counts too.
        ++asked;
        return hasTime ? &time : nullptr;
    }
    std::int32_t outputLatency() override { return latency; }

    CTransportInfo time{};
    bool hasTime = true;
    bool accept = true;
    std::int32_t latency = 0;
    int asked = 0;
};

struct TransportFixture : ::testing::Test {
    TransportFixture() : engine(std::make_unique<CEngine>(&host)) {
        // Tests start out following the host; those for the own transport switch this off first.
        engine->syncToHost.store(true);
        context.engine = engine.get();
        bank().setDisplay(0, &display);
        host.time.tempo = 120.0;
        host.time.ppqValid = true;
        host.time.tempoValid = true;
    }

    CSlotBank& bank() { return engine->loops.bank; }
    CSampleSlot& slot(int n = 0) { return bank().slot(n); }
    // A 4-beat loop at 120 bpm: 2 seconds at 44.1 kHz.
    void load(int n = 0, std::size_t frames = 88200) {
        // The slot number in the file name keeps two loaded loops from sharing one file.
        const std::string path =
            temp.write("loop" + std::to_string(n) + ".wav", wav(Format{}, constant16(frames, 800)));
        ASSERT_TRUE(slot(n).loadLoop(path, "loop.wav"));
    }
    // Runs the decisions at the start of a block and renders no audio, so a loop's position
    // changes here by repositioning alone. Engine and context stay the same between calls, which
    // lets each block be judged against the one before.
    CTransportBlock block(std::int32_t frames = 512) {
        return CTransport::beginBlock(*engine, context, frames);
    }
    void hostAt(double samplePos, double ppq) {
        host.time.samplePos = samplePos;
        host.time.ppqPos = ppq;
    }

    TempDir temp;
    // Declared before engine, which receives its address on construction and so is destroyed
    // first.
    FakeHost host;
    std::unique_ptr<CEngine> engine;
    CBlockContext context;
    Recorder display;
};

TEST_F(TransportFixture, AsksTheHostForItsTransportOncePerBlock) {
    block();
    EXPECT_EQ(host.asked, 1);
    engine->syncToHost.store(false);
    block();
    EXPECT_EQ(host.asked, 2) << "asked whether or not the loops follow it";
}

TEST_F(TransportFixture, HostBeatPositionPlacesEveryLoadedLoop) {
    load(0);
    load(3, 44100); // 2 beats
    struct Case {
        double ppq;
        std::int32_t offset;
        double fraction0; // the 4-beat loop
        double fraction3; // the 2-beat loop
    };
    // The fraction is (ppq - offset) wrapped into the loop's length, divided by that length. At
    // ppq 5 the 4-beat loop stands at 1/4 and the 2-beat loop at 1/2. Negative positions wrap
    // upwards: -0.25 becomes 3.75 of 4, or 0.9375, and 1.75 of 2, or 0.875.
    const Case cases[] = {
        {6.0, 0, 0.5, 0.0},        {6.0, 2, 0.0, 0.0}, {5.0, 0, 0.25, 0.5},
        {-0.25, 0, 0.9375, 0.875}, {7.0, 1, 0.5, 0.0},
    };
    double sample = 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppq);
        // The input takes the offset in 64ths, so 2.0 / 64 shifts by two beats.
        slot(0).input(CSampleSlot::kSyncOffset, float(c.offset) / 64.0f);
        slot(3).input(CSampleSlot::kSyncOffset, float(c.offset) / 64.0f);
        hostAt(sample, c.ppq);
        sample += 7777.0; // a jump each time: the host moved
        block();
        EXPECT_NEAR(slot(0).positionFraction(), c.fraction0, 1e-4);
        EXPECT_NEAR(slot(3).positionFraction(), c.fraction3, 1e-4);
    }
}

TEST_F(TransportFixture, WithoutBeatPositionsTheSamplePositionPlacesTheLoops) {
    load(0);
    host.time.ppqValid = false;
    hostAt(44100.0, 0.0);
    const CTransportBlock b = block();
    // 44100 of 88200 frames is half the loop.
    EXPECT_NEAR(slot(0).positionFraction(), 0.5, 1e-4);
    EXPECT_FALSE(b.playing) << "no beat position: not playing";
    slot(0).input(CSampleSlot::kSyncOffset, 2.0f / 64.0f);
    // Two beats of this file are 44100 frames, so the offset leaves 100. The host moved by 100
    // samples and not by the block's 512, which counts as a jump and places the loop again.
    hostAt(44100.0 + 100.0, 0.0);
    block();
    EXPECT_NEAR(slot(0).positionFraction(), 100.0 / 88200.0, 1e-4)
        << "the offset shifts by beats of the file";
}

TEST_F(TransportFixture, PlaysWhileTheHostMovesAndAPreviewPlaysWhileItStands) {
    load(0);
    hostAt(0.0, 0.0);
    EXPECT_FALSE(block().playing) << "beat position unchanged: the host is stopped";
    // 512 samples at 44.1 kHz and 120 bpm are about 0.0232 beats. Playing is read from the change
    // in beat position since the last block.
    hostAt(512.0, 0.0232);
    const CTransportBlock moving = block();
    EXPECT_TRUE(moving.playing);
    EXPECT_TRUE(moving.currentLoaded);
    EXPECT_EQ(display.last(CSampleSlot::kDisplayPlaying), 1.0f);
    EXPECT_FALSE(block().playing) << "same beat position again";
    EXPECT_EQ(display.last(CSampleSlot::kDisplayPlaying), 0.0f);

    const std::string p = temp.write("preview.wav", wav(Format{}, constant16(1000, 100)));
    engine->previewBeforeLoading = true;
    bank().previewFile(p);
    ASSERT_TRUE(bank().previewActive());
    bank().previewSlot().setPositionFraction(0.5);
    const CTransportBlock preview = block();
    EXPECT_TRUE(preview.playing);
    EXPECT_TRUE(preview.previewActive);
    EXPECT_NEAR(bank().previewSlot().positionFraction(), 0.5, 1e-4)
        << "a stopped host does not move the preview";
    // The block plays for the preview alone, so slot 0 still shows as stopped.
    EXPECT_EQ(display.last(CSampleSlot::kDisplayPlaying), 0.0f);
    bank().endPreview();

    // The preview has ended before this, or the block would count as playing even without host
    // time.
    host.hasTime = false;
    EXPECT_FALSE(block().playing) << "no time information: not playing";
}

TEST_F(TransportFixture, AHostTempoTheLoopsCannotTakeRepositionsEveryBlock) {
    load(0);
    struct Case {
        double tempo;
        float played;
        bool everyBlock;
    };
    // 120 is exact as a float, so loop and host agree. 400/3 is rounded when stored as a float and
    // 400 is held at 300; in both cases the loop's tempo differs from the host's and would drift
    // without a new placement in each block.
    const Case cases[] = {
        {120.0, 120.0f, false}, {400.0 / 3.0, float(400.0 / 3.0), true}, {400.0, 300.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        host.time.tempo = c.tempo;
        double sample = 100000.0, ppq = 40.0;
        hostAt(sample, ppq);
        // Takes over the new tempo and position first, so the loop below counts the repositions of
        // steady running.
        block();
        EXPECT_EQ(slot(0).playbackTempo(), c.played);
        int repositioned = 0;
        for (int i = 0; i < 5; ++i) {
            // The host starts at beat 40, the start of a 4-beat loop, and five blocks at 400 bpm
            // add about 0.39 beats. It stays within the first tenth of the loop, so a reposition
            // cannot land on 0.77 by chance.
            slot(0).setPositionFraction(0.77); // somewhere else than the host says
            sample += 512.0;                   // exactly where the transport expects it
            ppq += 512.0 / 44100.0 * c.tempo / 60.0;
            hostAt(sample, ppq);
            block();
            if (std::abs(slot(0).positionFraction() - 0.77) > 1e-4) ++repositioned;
        }
        EXPECT_EQ(repositioned, c.everyBlock ? 5 : 0);
    }
}

TEST_F(TransportFixture, AHostJumpIsFollowedAtTheNextBlock) {
    load(0);
    hostAt(0.0, 0.0);
    block(512);
    slot(0).setPositionFraction(0.3);
    // The sample position decides whether the host jumped: 512 is where the last block ended, so
    // the loop stays at 0.3 although beat 0.1 would place it at 0.025.
    hostAt(512.0, 0.1);
    block(512);
    EXPECT_NEAR(slot(0).positionFraction(), 0.3, 1e-4) << "where expected: left alone";
    // Far from the expected sample 1024, so beat 3 of 4 places the loop at 0.75.
    hostAt(300000.0, 3.0);
    block(512);
    EXPECT_NEAR(slot(0).positionFraction(), 0.75, 1e-4);
}

TEST_F(TransportFixture, PeriodicRepositionStoresTheLatencyAndRealigns) {
    load(0);
    host.latency = 777;
    hostAt(0.0, 0.0);
    block(4096);
    // Two blocks make 8192 samples, still under the limit; the third brings the sum to 12288, and
    // the latency is read then.
    block(4096);
    EXPECT_EQ(engine->values.outputLatency.load(), 0);
    block(4096);
    EXPECT_EQ(engine->values.outputLatency.load(), 777) << "after more than 10000 samples";
}

TEST_F(TransportFixture, OwnTransportPlaysStopsRewindsAndFollowsTheFreeRunningCounter) {
    engine->syncToHost.store(false);
    load(0);
    EXPECT_FALSE(block(1000).playing) << "own transport starts stopped";
    bank().input(CSlotBank::kPlayStop, 1.0f);
    // Clears the request a play or stop can leave behind. Otherwise the next block could place the
    // loop, and the positions checked here would not come from the switch alone.
    bank().clearRepositionRequest();
    EXPECT_TRUE(block(1000).playing);
    slot(0).setPositionFraction(0.5);
    bank().input(CSlotBank::kPlayStop, 0.0f);
    bank().clearRepositionRequest();
    EXPECT_FALSE(block(1000).playing);
    EXPECT_NEAR(slot(0).positionFraction(), 0.5, 1e-4) << "stop pauses";
    // The rewind happens in the input itself, with no block in between.
    bank().input(CSlotBank::kPlayStop, 0.0f);
    bank().clearRepositionRequest();
    EXPECT_EQ(slot(0).position(), 0.0) << "a second stop rewinds";
    bank().input(CSlotBank::kPlayStop, 1.0f);
    bank().clearRepositionRequest();
    // 3000 samples so far; the periodic reposition fires once the sum passes 10000.
    for (int i = 0; i < 7; ++i) block(1000);
    EXPECT_EQ(slot(0).position(), 0.0) << "nothing moved the loop yet";
    block(1000);
    // The loop lands on the 10000 samples counted before this block: three blocks, then seven. The
    // stopped blocks are among them and the rewind did not reset the count.
    EXPECT_NEAR(slot(0).positionFraction(), 10000.0 / 88200.0, 1e-4);
    EXPECT_FALSE(bank().repositionRequested());
}

TEST_F(TransportFixture, RawPathPlaysTheLoopTimesTheMasterVolumesAndItsGate) {
    engine->syncToHost.store(false);
    load(0);
    bank().input(CSlotBank::kPlayStop, 1.0f);
    engine->bypassSwitch.store(1.0f);
    engine->masterVolumeLeft.store(0.5f);
    engine->masterVolumeRight.store(0.25f);
    // The fill value 9 would show up in the result if the block added to the buffers and did not
    // overwrite them.
    std::vector<float> l(64, 9.0f), r(64, 9.0f);
    float* outs[2] = {l.data(), r.data()};
    CBlockChain::run(*engine, context, nullptr, outs, 64, true);
    // The file's constant 800 is only about 0.024 of full scale, yet it arrives as 0.99, so the
    // loop's level is raised before the master volumes act: 0.495 left and 0.2475 right.
    EXPECT_FLOAT_EQ(l[10], 0.99f * 0.5f);
    EXPECT_FLOAT_EQ(r[10], 0.99f * 0.25f);
    EXPECT_NEAR(slot(0).position(), 64.0, 1e-9);
    engine->playbackMode.store(CEngine::kSustainPedal);
    CBlockChain::run(*engine, context, nullptr, outs, 64, true);
    EXPECT_EQ(l[10], 0.0f) << "the gate is closed without the pedal";
    // Two runs of 64 frames. A closed gate mutes the loop but keeps it in time for when the gate
    // opens.
    EXPECT_NEAR(slot(0).position(), 128.0, 1e-9) << "but the loop moves on";
}

TEST_F(TransportFixture, TheControlTickListsTheSoundingLoopsAndDrivesCursorAndBeatLamps) {
    load(0);
    load(5);
    Recorder lamps;
    engine->loops.beatLamps.connect(2, 1, &lamps);
    // The bank selects by itself here, whatever the panel's ring does.
    bank().setButtonRing(nullptr);
    bank().morphEnabled = true;
    // With two steps, the single morphStep below stops halfway between slot 0 and slot 5, which
    // gives both loops a gain of 0.5.
    bank().morphSteps = 2;
    auto* recall = new CBankSnapshot;
    recall->column = 1;
    CSnapshot* before = bank().capture();
    bank().apply(recall);
    bank().morphStep();
    bank().release(before);
    // controlTick works from the loop stored in the context, so it has to be refreshed after each
    // change of selection.
    context.currentLoop = engine->currentLoop(false);
    ASSERT_EQ(context.currentLoop, &slot(5));
    slot(5).setPositionFraction(0.6);
    engine->controlTick(context, true);
    EXPECT_EQ(context.activeLoops[0], &slot(0));
    EXPECT_EQ(context.activeLoops[1], &slot(5));
    // A null loop with gain 0 ends the list.
    EXPECT_EQ(context.activeLoops[2], nullptr);
    EXPECT_FLOAT_EQ(context.activeGains[0], 0.5f);
    EXPECT_FLOAT_EQ(context.activeGains[1], 0.5f);
    EXPECT_EQ(context.activeGains[2], 0.0f);
    // Slot 0 still stands at its start and would light lamp 0, so the 2 shows that the lamps
    // follow the current loop.
    EXPECT_EQ(lamps.last(1), 2.0f) << "beat 3 of the bar at 0.6 of a 4-beat run";

    Recorder cursor;
    bank().setDisplay(5, &cursor);
    engine->controlTick(context, true);
    EXPECT_NEAR(cursor.last(CSampleSlot::kDisplayPosition), 0.6, 1e-4);

    const std::string p = temp.write("preview.wav", wav(Format{}, constant16(1000, 100)));
    engine->previewBeforeLoading = true;
    bank().previewFile(p);
    context.currentLoop = engine->currentLoop(true);
    // The tick before sent a cursor position; without clearing, the count of 0 below could not
    // hold.
    cursor.clear();
    engine->controlTick(context, true);
    EXPECT_EQ(context.activeLoops[0], &bank().previewSlot());
    EXPECT_EQ(context.activeGains[0], 1.0f);
    EXPECT_EQ(context.activeLoops[1], nullptr);
    EXPECT_EQ(cursor.count(CSampleSlot::kDisplayPosition), 0) << "no cursor while previewing";
    bank().endPreview();
}

} // namespace
