// The LFO filter: speed mapping, retime, loop alignment, the oscillators and
// the stored record.
#include "modules/lfo_filter.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Steps the oscillator phase one sample at a time and reads the cutoff that the control update
// makes of it. The phase runs through 10000 steps per cycle at a rate set by speed, tempo and
// sample rate; advancePhase moves it, and controlUpdate looks up the waveform there. Tests that
// check a cutoff must therefore update after moving the phase or a knob. The recorder is linked
// behind the filter and shows the values it reports. The random source is seeded before the filter
// is built, so each run draws the same sequence.
struct LfoFixture {
    LfoFixture() {
        random.seed(12345);
        lfo = std::make_unique<CLfoFilter>(&values, &random);
        lfo->connectAll(&links);
    }
    void run(int samples) {
        for (int i = 0; i < samples; ++i) lfo->advancePhase();
    }
    CEngineValues values;
    CRandom random;
    CLinkRecorder links;
    std::unique_ptr<CLfoFilter> lfo;
};

double incrementFor(float speed, float tempo, int rate) {
    // The factor is 1/240, as a bar of four beats lasts 240 / tempo seconds. At tempo 120 and
    // 44100 Hz a bar has 88200 samples, so speed 1 advances by 10000 / 88200, about 0.1134 steps
    // per sample.
    return double(speed) * 10000.0 / (double(rate) / (double(tempo) * 0.004166667));
}

TEST(LfoFilterSpeed, KnobPicksOscillationsPerBar) {
    struct Case {
        float v, speed;
    };
    // The knob falls into bands, each with one speed. A negative value is no press on this input:
    // -0.5 gives the fastest speed, 32. The lamp shows the speed as a share of 32, for example
    // 0.75 for 24.
    const Case cases[] = {{0.0f, 0.5f},   {0.125f, 1.0f}, {0.2f, 2.0f},   {0.35f, 4.0f},
                          {0.45f, 6.0f},  {0.5f, 8.0f},   {0.65f, 12.0f}, {0.75f, 16.0f},
                          {0.85f, 24.0f}, {0.9f, 32.0f},  {1.0f, 32.0f},  {-0.5f, 32.0f}};
    for (const Case& c : cases) {
        LfoFixture f;
        f.lfo->input(CLfoFilter::kSpeed, c.v);
        f.lfo->retime();
        EXPECT_EQ(f.lfo->speedValue(), c.speed) << c.v;
        EXPECT_EQ(f.links.last[CLfoFilter::kSpeed], c.speed / 32.0f) << c.v;
        EXPECT_NEAR(f.lfo->phaseIncrement(), incrementFor(c.speed, 120.0f, 44100), 1e-6) << c.v;
    }
}

TEST(LfoFilterSpeed, StartsFromTempo120SoTheFirstRetimeIsFinite) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kSpeed, 0.125f);
    // No retime is requested here, so the increment must come into effect while the phase is
    // running.
    f.run(1000);
    EXPECT_TRUE(std::isfinite(f.lfo->phaseValue()));
    EXPECT_NEAR(f.lfo->phaseIncrement(), 10000.0 / 88200.0, 1e-6);
}

TEST(LfoFilterSpeed, ChangeMidBarKeepsThePointInTime) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kSpeed, 0.125f);
    f.run(10000);
    const double inc1 = incrementFor(1.0f, 120.0f, 44100);
    const float before = f.lfo->phaseValue();
    EXPECT_NEAR(before, 10000.0 * inc1, 1.0);
    // Twice the rate from the same point in time: twice as far into the bar.
    f.lfo->input(CLfoFilter::kSpeed, 0.2f);
    f.lfo->retime();
    // After 10000 samples at speed 1 the phase is near 1134. Retime does not carry this phase over
    // but works it out again from the time elapsed in the bar, which gives about 2268 at speed 2.
    EXPECT_NEAR(f.lfo->phaseValue(), 2.0f * before, 0.01f);
    EXPECT_NEAR(f.lfo->phaseIncrement(), 2.0 * inc1, 1e-6);
}

TEST(LfoFilterTempo, IsClampedButForwardedAsReceived) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kTempo, 40.0f);
    EXPECT_EQ(f.lfo->tempoValue(), 50.0f);
    // The link gets the raw tempo, so the next module in the chain applies its own limits to it.
    EXPECT_EQ(f.links.last[CLfoFilter::kTempo], 40.0f);
    f.lfo->input(CLfoFilter::kTempo, 400.0f);
    EXPECT_EQ(f.lfo->tempoValue(), 300.0f);
}

TEST(LfoFilterLoop, PhaseReturnsToZeroAtTheRestartsTheSpeedAsksFor) {
    struct Case {
        float speedKnob;
        int restartsPerReset;
    };
    const Case cases[] = {{0.2f, 1}, {0.125f, 2}, {0.0f, 3}};
    for (const Case& c : cases) {
        LfoFixture f;
        f.lfo->input(CLfoFilter::kSpeed, c.speedKnob);
        f.run(5000);
        int resets = 0;
        for (int restart = 1; restart <= 12; ++restart) {
            // The position going from 0.9 back to 0 plays the part of one loop pass. The phase has
            // moved on by then, so reading exactly 0 means a reset. Speed 2 resets on each of the
            // 12 restarts, speed 1 on 6 and speed 0.5 on 4.
            f.lfo->input(CLfoFilter::kLoopPosition, 0.0f);
            if (f.lfo->phaseValue() == 0.0f) ++resets;
            f.run(5000);
            f.lfo->input(CLfoFilter::kLoopPosition, 0.9f);
        }
        EXPECT_EQ(resets, 12 / c.restartsPerReset) << c.speedKnob;
    }
}

TEST(LfoFilterOscillator, RandomHoldsItsValueForOneCycle) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kSpeed, 1.0f);
    f.lfo->input(CLfoFilter::kOscillator, 1.0f);
    f.lfo->input(CLfoFilter::kRange, 1.0f);
    f.lfo->input(CLfoFilter::kOffset, 0.0f);
    ASSERT_EQ(f.lfo->oscillator(), CLfoFilter::kRandom);
    int wraps = 0, changes = 0;
    // No real cutoff is below 5 Hz, so -1 marks that there is none to compare with yet.
    float lastPhase = f.lfo->phaseValue(), lastHeld = f.lfo->heldRandom(), lastCutoff = -1.0f;
    for (int tick = 0; tick < 400; ++tick) {
        // At speed 32 the phase moves about 3.63 steps per sample, or 936 in 258 samples. That is
        // less than a cycle, so no wrap can slip by between two looks, and 400 ticks make about 37
        // cycles.
        f.run(258);
        f.lfo->controlUpdate();
        if (f.lfo->phaseValue() < lastPhase) ++wraps;
        if (f.lfo->heldRandom() != lastHeld) {
            ++changes;
        } else if (lastCutoff >= 0.0f) {
            ASSERT_EQ(f.lfo->cutoff(), lastCutoff) << tick;
        }
        lastPhase = f.lfo->phaseValue();
        lastHeld = f.lfo->heldRandom();
        lastCutoff = f.lfo->cutoff();
    }
    EXPECT_GT(wraps, 30);
    // Ties each new value to a wrap: drawing twice in a cycle or missing a draw would make the
    // counts differ.
    EXPECT_EQ(changes, wraps);
}

TEST(LfoFilterOscillator, CyclingPastRandomReturnsToSine) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kRange, 1.0f);
    f.lfo->input(CLfoFilter::kOffset, 0.0f);
    const float lamps[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f};
    for (float lamp : lamps) {
        f.lfo->input(CLfoFilter::kOscillator, -1.0f);
        // Five oscillators share the lamp range in steps of 0.25, and the press after random wraps
        // to 0.
        EXPECT_EQ(f.links.last[CLfoFilter::kOscillator], lamp);
    }
    f.run(3000);
    f.lfo->controlUpdate();
    // The phase has a fraction, and the lookup drops it without interpolating between table
    // entries.
    const float w = CLfoFilter::table(CLfoFilter::kSine)[int(f.lfo->phaseValue())];
    EXPECT_NEAR(f.lfo->cutoff(), std::fmax(5.0f, 5000.0f * w), 1e-2f);
}

TEST(LfoFilterCutoff, RangeZeroHoldsTheOffsetAndNothingGoesBelow5Hz) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kRange, 0.0f);
    f.lfo->input(CLfoFilter::kOffset, 0.5f);
    for (int i = 0; i < 20; ++i) {
        f.run(258);
        f.lfo->controlUpdate();
        // The phase moves between these updates, so an unchanged cutoff shows that range 0 removes
        // the waveform entirely.
        ASSERT_EQ(f.lfo->cutoff(), 400.0f);
    }
    f.lfo->input(CLfoFilter::kOffset, 0.0f);
    f.lfo->controlUpdate();
    EXPECT_EQ(f.lfo->cutoff(), 5.0f);
    EXPECT_NEAR(f.lfo->f, CSvFilter::coefficient(5.0f, 44100), 1e-7f);
}

TEST(LfoFilterSync, OffDriftsNineStepsPerUpdateAndOnRemovesIt) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kOscillator, 0.5f);
    f.lfo->input(CLfoFilter::kRange, 1.0f);
    f.lfo->input(CLfoFilter::kOffset, 0.0f);
    f.lfo->input(CLfoFilter::kSync, 0.0f);
    EXPECT_EQ(f.links.last[CLfoFilter::kSync], 0.0f);
    // Only control updates run here, so any change in the cutoff comes from the drift: 100 updates
    // of 9 steps make 900 of 10000, or 0.09 of the sawtooth.
    for (int i = 0; i < 100; ++i) f.lfo->controlUpdate();
    // Sawtooth at drift 900 with the phase still at 0.
    EXPECT_NEAR(f.lfo->cutoff(), 5000.0f * 0.09f, 1e-2f);
    f.lfo->input(CLfoFilter::kSync, -1.0f);
    EXPECT_TRUE(f.lfo->syncOn());
    f.lfo->controlUpdate();
    // Without the drift the sawtooth is read at phase 0, where it is 0, and the 5 Hz floor
    // applies.
    EXPECT_EQ(f.lfo->cutoff(), 5.0f);
}

TEST(LfoFilterProcess, MixZeroPassesThePair) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kMix, 0.0f);
    f.lfo->input(CLfoFilter::kResonance, 1.0f);
    f.lfo->controlUpdate();
    for (int i = 0; i < 100; ++i) {
        float l = std::sin(float(i)), r = std::cos(float(i));
        const float inL = l, inR = r;
        f.lfo->process(l, r);
        ASSERT_EQ(l, inL);
        // The pair is filtered in place, so the inputs had to be copied before the call.
        ASSERT_EQ(r, inR);
    }
}

TEST(LfoFilterRecord, RoundTripsAndDamagedValuesStayInRange) {
    LfoFixture a, b;
    a.lfo->input(CLfoFilter::kOscillator, 0.75f);
    a.lfo->input(CLfoFilter::kFilterType, 1.0f);
    a.lfo->input(CLfoFilter::kSync, 0.0f);
    std::uint8_t bytes[CLfoFilter::kRecordSize];
    CRecordWriter out(bytes, sizeof bytes);
    a.lfo->writeRecord(out);
    EXPECT_EQ(out.written(), std::size_t(CLfoFilter::kRecordSize));
    EXPECT_EQ(bytes[8], 0);
    CRecordReader in(bytes, sizeof bytes);
    b.lfo->readRecord(in);
    EXPECT_EQ(b.lfo->oscillator(), CLfoFilter::kTriangle);
    EXPECT_EQ(b.lfo->filterType(), CStereoSvFilter::kHighPass);
    EXPECT_FALSE(b.lfo->syncOn());

    const std::uint8_t damaged[] = {0x70, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 7};
    CRecordReader bad(damaged, sizeof damaged);
    b.lfo->readRecord(bad);
    EXPECT_GE(b.lfo->oscillator(), 0);
    // The oscillator picks the wave table read in the next control update, so a value outside the
    // list must not survive loading. The finite output below confirms that the loaded state can be
    // run.
    EXPECT_LE(b.lfo->oscillator(), CLfoFilter::kRandom);
    EXPECT_LE(b.lfo->filterType(), CStereoSvFilter::kHighPass);
    b.lfo->controlUpdate();
    float l = 0.5f, r = -0.5f;
    b.lfo->process(l, r);
    EXPECT_TRUE(std::isfinite(l) && std::isfinite(r));
}

TEST(LfoFilterSnapshot, FreshSnapshotIsSineSyncOnLowPass) {
    LfoFixture f;
    f.lfo->input(CLfoFilter::kOscillator, 0.5f);
    f.lfo->input(CLfoFilter::kSync, 0.0f);
    f.lfo->input(CLfoFilter::kFilterType, 0.5f);
    CSnapshot* old = f.lfo->capture();
    f.lfo->apply(nullptr);
    // The old state is given back only once the fresh one has taken its place.
    f.lfo->release(old);
    EXPECT_EQ(f.lfo->oscillator(), CLfoFilter::kSine);
    EXPECT_TRUE(f.lfo->syncOn());
    EXPECT_EQ(f.lfo->filterType(), CStereoSvFilter::kLowPass);
}

} // namespace
