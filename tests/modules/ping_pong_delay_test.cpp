// The ping-pong delay: time table, lengths, tempo forwarding, resize and
// the alternating echoes.
#include "modules/ping_pong_delay.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Sets up a delay with known feedback and no wet signal, then checks how knobs and tempo become a
// line length and how the echoes cross between the channels. The time knob gives a length in bars,
// and tempo and sample rate turn this into samples. The sample rate is stored before the delay is
// built, because the line capacity depends on it; a later change needs rateChanged. Signal tests
// pass the pair in place and raise the mix where echoes must be heard.
struct DelayFixture {
    explicit DelayFixture(int rate = 44100) {
        values.sampleRate.store(rate);
        delay = std::make_unique<CPingPongDelay>(&values);
        delay->connectAll(&links);
        delay->input(CPingPongDelay::kFeedback, 0.5f);
        delay->input(CPingPongDelay::kMix, 0.0f);
    }
    CEngineValues values;
    CLinkRecorder links;
    std::unique_ptr<CPingPongDelay> delay;
};

TEST(PingPongDelayLength, FollowsTimeAndTempo) {
    struct Case {
        int rate;
        float tempo, timeKnob;
        bool sync;
        float bars;
        std::int32_t length;
    };
    // The length is bars x 240 / tempo x rate, less one sample: 0.5 x 2 x 44100 - 1 = 44099. Tempo
    // 40 gives the same length as 50 because it is raised to that limit. At full knob the time is
    // 2 bars with sync and 2.2 without.
    const Case cases[] = {
        {44100, 120.0f, 0.45f, true, 0.5f, 44099},
        {44100, 120.0f, 1.0f, true, 2.0f, 176399},
        {44100, 120.0f, 1.0f, false, 2.2f, 194039},
        {44100, 50.0f, 1.0f, false, 2.2f, 465695},
        {44100, 40.0f, 1.0f, false, 2.2f, 465695},
        {192000, 50.0f, 1.0f, false, 2.2f, CPingPongDelay::samplesFor(192000, 2.2f, 50.0f)},
        {44100, 120.0f, 0.0f, true, 1.0f / 12.0f, CPingPongDelay::samplesFor(44100, 1.0f / 12.0f, 120.0f)},
    };
    for (const Case& c : cases) {
        DelayFixture f(c.rate);
        f.delay->input(CPingPongDelay::kSync, c.sync ? 1.0f : 0.0f);
        f.delay->input(CPingPongDelay::kTempo, c.tempo);
        f.delay->input(CPingPongDelay::kTime, c.timeKnob);
        EXPECT_FLOAT_EQ(f.delay->timeBars(), c.bars) << c.tempo << " " << c.timeKnob;
        EXPECT_EQ(f.delay->lengthSamples(), c.length) << c.rate << " " << c.tempo << " " << c.timeKnob;
        // The longest setting, 2.2 bars at tempo 50, gives 465695 samples in a line of 465696, so
        // it fits with one to spare.
        EXPECT_LT(f.delay->lengthSamples(), f.delay->capacity());
        EXPECT_EQ(f.links.last[CPingPongDelay::kTime], c.bars * 0.5f);
    }
}

TEST(PingPongDelayTime, UnsyncedTimeGlidesBetweenTheSyncedSteps) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kSync, 0.0f);
    float previous = 0.0f;
    for (int i = 0; i <= 1200; ++i) {
        f.delay->input(CPingPongDelay::kTime, float(i) / 1200.0f);
        // The small slack allows for rounding where the glide passes from one step to the next.
        ASSERT_GE(f.delay->timeBars(), previous - 1e-6f) << i;
        previous = f.delay->timeBars();
    }
    f.delay->input(CPingPongDelay::kTime, 0.0f);
    EXPECT_FLOAT_EQ(f.delay->timeBars(), 1.0f / 12.0f);
    // A knob at 8.5 twelfths lies halfway between two steps, so this value can only come from
    // interpolation.
    f.delay->input(CPingPongDelay::kTime, 8.5f / 12.0f);
    EXPECT_FLOAT_EQ(f.delay->timeBars(), 1.25f);
}

TEST(PingPongDelayTempo, LowTempoIsUsedAs50ButForwardedAs40) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kTempo, 40.0f);
    EXPECT_EQ(f.delay->tempoValue(), 50.0f);
    EXPECT_EQ(f.links.last[CPingPongDelay::kTempo], 40.0f);
}

TEST(PingPongDelaySync, PressTogglesAndReappliesTheTime) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kTime, 1.0f);
    EXPECT_FLOAT_EQ(f.delay->timeBars(), 2.0f);
    f.delay->input(CPingPongDelay::kSync, -1.0f);
    EXPECT_FALSE(f.delay->syncOn());
    EXPECT_EQ(f.links.last[CPingPongDelay::kSync], 0.0f);
    // The knob was not sent again; the toggle itself works out the time anew from the stored
    // position.
    EXPECT_FLOAT_EQ(f.delay->timeBars(), 2.2f);
}

TEST(PingPongDelayMix, ZeroPassesThePair) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kTime, 0.0f);
    // The shortest time is about 7350 samples, so echoes have returned more than once before the
    // loop ends and would show up in the exact comparison.
    for (int i = 0; i < 20000; ++i) {
        float l = std::sin(float(i) * 0.1f), r = std::cos(float(i) * 0.3f);
        const float inL = l, inR = r;
        f.delay->process(l, r);
        ASSERT_EQ(l, inL);
        ASSERT_EQ(r, inR);
    }
}

TEST(PingPongDelayEchoes, FirstOnTheRightThenOnTheLeft) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kTime, 0.0f);
    f.delay->input(CPingPongDelay::kMix, 1.0f);
    f.delay->input(CPingPongDelay::kFeedback, 0.0f);
    // An echo comes out one sample earlier than the reported length.
    const std::int32_t t = f.delay->lengthSamples() - 1;
    int firstRight = -1, firstLeft = -1;
    for (int i = 0; i < 4 * t; ++i) {
        float l = i == 0 ? 1.0f : 0.0f, r = 0.0f;
        f.delay->process(l, r);
        if (firstRight < 0 && r != 0.0f) firstRight = i;
        if (firstLeft < 0 && l != 0.0f) firstLeft = i;
    }
    EXPECT_EQ(firstRight, t);
    // The left impulse crosses to the right after one delay and back to the left after two.
    // Feedback is 0, so this second echo comes from the crossing alone. At full mix the impulse
    // itself is not heard, or the first left output would be at sample 0.
    EXPECT_EQ(firstLeft, 2 * t);
}

TEST(PingPongDelayResize, ChangingTheTimeClearsTheEchoes) {
    DelayFixture f;
    f.delay->input(CPingPongDelay::kTime, 0.0f);
    f.delay->input(CPingPongDelay::kMix, 1.0f);
    f.delay->input(CPingPongDelay::kFeedback, 1.0f);
    for (int i = 0; i < 20000; ++i) {
        float l = std::sin(float(i) * 0.05f), r = l;
        f.delay->process(l, r);
    }
    // The lines are full of a signal kept alive by full feedback. Selecting another length must
    // clear them, or the old content would come out during the first pass, which the loop below
    // watches with silent input.
    f.delay->input(CPingPongDelay::kTime, 0.1f);
    const std::int32_t t = f.delay->lengthSamples();
    for (int i = 0; i < t - 1; ++i) {
        float l = 0.0f, r = 0.0f;
        f.delay->process(l, r);
        ASSERT_EQ(l, 0.0f) << i;
        ASSERT_EQ(r, 0.0f) << i;
    }
}

TEST(PingPongDelayRate, LinesFollowTheSampleRate) {
    DelayFixture f;
    EXPECT_EQ(f.delay->capacity(), 465696);
    f.values.sampleRate.store(96000);
    // The new rate takes effect with this call, which resizes the lines for the longest time at
    // the slowest tempo. The current setting of one bar at tempo 120 is kept and converted to the
    // new rate.
    f.delay->rateChanged();
    EXPECT_EQ(f.delay->capacity(), CPingPongDelay::samplesFor(96000, 2.2f, 50.0f) + 1);
    EXPECT_EQ(f.delay->lengthSamples(), CPingPongDelay::samplesFor(96000, 1.0f, 120.0f));
    float l = 0.5f, r = 0.5f;
    for (int i = 0; i < 1000; ++i) f.delay->process(l, r);
    EXPECT_TRUE(std::isfinite(l));
}

} // namespace
