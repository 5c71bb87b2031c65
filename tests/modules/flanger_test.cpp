// The flanger: its delay range, the stereo factors and the feedback comb.
#include "modules/flanger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Runs the flanger sample by sample and watches its delay, sweep phase and output. The delay tests
// feed silence or a constant, since the sweep depends on the knobs and stereo factors and not on
// the signal. The mix and comb tests compare the output with the input or with a recurrence kept
// beside it, and the last test checks the bound which that recurrence implies.
struct Range {
    std::int32_t lowest, highest;
};

Range sweepRange(float rate, float depthFactor, float speed, float depth) {
    CFlanger flanger;
    flanger.setFactors(rate, depthFactor);
    flanger.input(CFlanger::kSpeed, speed);
    flanger.input(CFlanger::kDepth, depth);
    // Starts with the limits reversed, so the first delay read replaces both.
    Range r{1 << 30, 0};
    for (int i = 0; i < 20000; ++i) {
        flanger.process(0.0f);
        r.lowest = std::min(r.lowest, flanger.delaySamples());
        r.highest = std::max(r.highest, flanger.delaySamples());
    }
    return r;
}

TEST(FlangerDelay, SpansOneTo212SamplesOnTheLeft) {
    struct Case {
        float factor, speed, depth;
        std::int32_t lowest, highest;
    };
    const Case cases[] = {
        // The sweep starts at 1: the shortest full-depth delay on the left is 2.
        {CFlanger::kLeftFactor, 1.0f, 1.0f, 2, 212},
        {CFlanger::kRightFactor, 1.0f, 1.0f, -1, 191},
        {CFlanger::kLeftFactor, 1.0f, 0.0f, 1, 1},
    };
    for (const Case& c : cases) {
        const Range r = sweepRange(c.factor, c.factor, c.speed, c.depth);
        // A lowest value of -1 marks a case that checks only the longest delay.
        if (c.lowest >= 0) {
            EXPECT_EQ(r.lowest, c.lowest) << c.factor << " depth " << c.depth;
        }
        EXPECT_EQ(r.highest, c.highest) << c.factor << " depth " << c.depth;
    }
}

TEST(FlangerDelay, SpeedZeroHoldsThePhase) {
    CFlanger flanger;
    flanger.input(CFlanger::kSpeed, 0.0f);
    flanger.input(CFlanger::kDepth, 0.7f);
    for (int i = 0; i < 1000; ++i) flanger.process(0.5f);
    EXPECT_EQ(flanger.phaseValue(), 0.0f);
    // With the phase stuck at 0 the depth of 0.7 has nothing to scale, and the delay stays at its
    // minimum of one sample.
    EXPECT_EQ(flanger.delaySamples(), 1);
}

TEST(FlangerDelay, SweepRateFollowsTheStereoFactors) {
    // Speed 0.5 at 44100: 4.63 Hz on the left, 4.19 Hz on the right.
    for (float factor : {CFlanger::kLeftFactor, CFlanger::kRightFactor}) {
        CFlanger flanger;
        flanger.setFactors(factor, factor);
        flanger.input(CFlanger::kSpeed, 0.5f);
        int wraps = 0;
        float last = 0.0f;
        for (int i = 0; i < 441000; ++i) {
            flanger.process(0.0f);
            if (flanger.phaseValue() < last) ++wraps;
            last = flanger.phaseValue();
        }
        // The 441000 samples last 10 seconds, so a tenth of the wraps is the rate in Hz. One wrap
        // counts for 0.1, and the tolerance of 0.11 allows for the unfinished last sweep: 41.9
        // sweeps on the right count as 41.
        EXPECT_NEAR(float(wraps) / 10.0f, factor * 4.41f, 0.11f) << factor;
    }
}

TEST(FlangerMix, ZeroPassesTheInputExactly) {
    CFlanger flanger;
    flanger.setFactors(CFlanger::kLeftFactor, CFlanger::kLeftFactor);
    flanger.input(CFlanger::kSpeed, 0.8f);
    flanger.input(CFlanger::kDepth, 1.0f);
    flanger.input(CFlanger::kMix, 0.0f);
    for (int i = 0; i < 30000; ++i) {
        const float x = std::sin(float(i) * 0.01f) * 0.9f;
        ASSERT_EQ(flanger.process(x), x) << i;
    }
}

TEST(FlangerComb, DepthZeroFeedsBackTheLastThreeOutputs) {
    CFlanger flanger;
    flanger.input(CFlanger::kMix, 1.0f);
    flanger.input(CFlanger::kDepth, 0.0f);
    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
    // Past the start of the line so that the taps wrap around it too.
    for (int i = 0; i < 25000; ++i) {
        const float x = (i % 50) == 25 ? 1.0f : 0.0f;
        // A lone pulse gives 1 / 1.3 = 0.769, and the next output is 0.3 x 0.769 / 1.3 = 0.178.
        // The three taps feed back 0.9 / 1.3 in total, less than 1, so each pulse dies away.
        const float expected = (x + 0.3f * (y1 + y2 + y3)) / 1.3f;
        const float y = flanger.process(x);
        ASSERT_NEAR(y, expected, 1e-6f) << i;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
}

TEST(FlangerComb, OutputStaysBoundedAtFullFeedback) {
    CFlanger flanger;
    flanger.setFactors(CFlanger::kLeftFactor, CFlanger::kLeftFactor);
    flanger.input(CFlanger::kMix, 1.0f);
    flanger.input(CFlanger::kSpeed, 0.3f);
    flanger.input(CFlanger::kDepth, 1.0f);
    for (int i = 0; i < 100000; ++i) {
        const float y = flanger.process((i / 30) % 2 ? 1.0f : -1.0f);
        // If no earlier output exceeds Y, the next is at most (1 + 0.9 Y) / 1.3. The bound that
        // reproduces itself is Y = 1 / (1.3 - 0.9) = 2.5, and the small addition covers rounding.
        ASSERT_LE(std::fabs(y), 1.0f / (1.3f - 0.9f) + 1e-3f);
    }
}

} // namespace
