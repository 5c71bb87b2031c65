// The enveloped filter: the envelope window, the four profiles, the
// selectors and the stored record.
#include "modules/env_filter.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Drives one filter through its knob inputs, feeds it magnitudes and reads back the cutoff that
// each control update derives from them. Samples reach the envelope window through feed, but the
// profiles turn its level into a cutoff in controlUpdate, so a test sets the knobs, fills the
// window and then updates. The profile tests count updates exactly, because rising, held and
// falling levels are told apart from one update to the next. Later tests link filters in a chain
// or move their selectors through records and snapshots. The engine values are declared before the
// filter that points to them, so they outlive it.
struct EnvFixture {
    EnvFixture() : filter(std::make_unique<CEnvFilter>(&values)) {}
    void settings(float range, float offset, float sustain, float hold, int profile) {
        filter->input(CEnvFilter::kRange, range);
        filter->input(CEnvFilter::kOffset, offset);
        filter->input(CEnvFilter::kSustain, sustain);
        filter->input(CEnvFilter::kHold, hold);
        filter->input(CEnvFilter::kProfile, float(profile) / 3.0f);
    }
    // Fills the whole window with one magnitude.
    void level(float m) {
        // The sign alternates so that a plain average would come out near zero; only a mean of
        // magnitudes gives m. One pass over windowLength() samples also pushes out whatever the
        // window held before.
        for (int i = 0; i < filter->windowLength(); ++i) filter->feed(i % 2 ? m : -m);
    }
    // Maps the profile result, 0 to 1, onto 1 to 6000 Hz; 0.36 gives 2160.64 Hz.
    float cutoffFor(float c) const { return 5999.0f * c + 1.0f; }
    CEngineValues values;
    std::unique_ptr<CEnvFilter> filter;
};

TEST(EnvFilterProfiles, TurnTheLevelIntoACutoff) {
    struct Case {
        const char* name;
        int profile;
        float range, offset, sustain, level, c;
    };
    // R = 6 x range, O = 0.5 x offset.
    const Case cases[] = {
        {"A closed", 0, 0.0f, 0.0f, 0.5f, 0.3f, 0.0f},
        {"A opens with level", 0, 0.5f, 0.2f, 0.5f, 0.1f, (0.1f + 3.0f * 0.1f) * (0.1f + 3.0f * 0.1f)},
        {"A at most 1", 0, 1.0f, 1.0f, 0.5f, 0.9f, 1.0f},
        {"B at the offset hits the floor", 1, 0.5f, 0.4f, 0.5f, 0.2f, 0.01f},
        {"B closes with level", 1, 0.5f, 1.0f, 0.5f, 0.3f, (0.5f - 0.3f) * 3.0f * (0.5f - 0.3f) * 3.0f},
        {"C rising takes the sustain", 2, 0.5f, 0.2f, 0.6f, 0.1f, 0.36f},
        {"D rising takes the sustain", 3, 0.5f, 0.2f, 0.7f, 0.1f, 0.49f},
    };
    // For "A opens with level" R is 3 and O is 0.1, so level 0.1 gives 0.1 + 0.3 = 0.4, squared
    // 0.16, and a cutoff of 960.84 Hz. "B closes with level" has O at 0.5 and gives (0.2 x 3)
    // squared, 0.36. At its offset B would reach 0, and the floor of 0.01 keeps it at 60.99 Hz.
    for (const Case& c : cases) {
        EnvFixture f;
        f.settings(c.range, c.offset, c.sustain, 0.0f, c.profile);
        f.filter->input(CEnvFilter::kGrain, 0.0f);
        // This update sees a window that has not been fed yet. The next one therefore finds a
        // higher level, which is the rise that profiles C and D need to take the sustain.
        f.filter->controlUpdate();
        f.level(c.level);
        f.filter->controlUpdate();
        EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(c.c), 0.05f) << c.name;
        EXPECT_NEAR(f.filter->f, CSvFilter::coefficient(f.cutoffFor(c.c), 44100), 1e-6f) << c.name;
    }
}

TEST(EnvFilterProfiles, FallingLevelFollowsTheEnvelopeOrItsMirror) {
    struct Case {
        int profile;
        float expectedC;
    };
    // Range 0.1 (R 0.6), offset 0.2 (O 0.1), level 0.05 after 0.1.
    const float r = 0.6f, o = 0.1f, e = 0.05f;
    // Profile C gives (0.1 + 0.6 x 0.05) squared, 0.0169 or about 102 Hz. Profile D puts 1 - R - e
    // in place of the level: (0.1 + 0.6 x 0.35) squared is 0.0961, about 577 Hz.
    const Case cases[] = {
        {2, std::fmin((o + r * e) * (o + r * e), 1.0f)},
        {3, std::fmax(0.01f, std::fmin((o + r * (1.0f - r - e)) * (o + r * (1.0f - r - e)), 1.0f))},
    };
    for (const Case& c : cases) {
        EnvFixture f;
        f.settings(0.1f, 0.2f, 0.6f, 0.0f, c.profile);
        f.filter->input(CEnvFilter::kGrain, 0.0f);
        f.level(0.1f);
        // Takes 0.1 as the earlier level; without this update the next level would count as a rise
        // from silence and give the sustain instead.
        f.filter->controlUpdate();
        f.level(e);
        f.filter->controlUpdate();
        EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(c.expectedC), 0.05f) << c.profile;
    }
}

TEST(EnvFilterProfiles, HoldKeepsTheSustainForItsUpdates) {
    EnvFixture f;
    // Hold 0.1: 5 updates; profile D holds the sustain cutoff itself.
    f.settings(0.5f, 0.2f, 0.6f, 0.1f, 3);
    f.filter->input(CEnvFilter::kGrain, 0.0f);
    f.level(0.2f);
    // Registers the rise and starts the hold. Nothing is fed afterwards, so the hold runs out by
    // the number of updates alone and not by a change of level.
    f.filter->controlUpdate();
    for (int i = 0; i < 5; ++i) {
        f.filter->controlUpdate();
        EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(0.36f), 0.05f) << i;
    }
    // Then the mirror image, (0.1 + 3 (1 - 3 - 0.2))^2, clamped to 1.
    f.filter->controlUpdate();
    EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(1.0f), 0.05f);
}

TEST(EnvFilterProfiles, HoldZeroGivesTheSustainForOneUpdateOnly) {
    EnvFixture f;
    f.settings(0.5f, 0.2f, 0.6f, 0.0f, 2);
    f.filter->input(CEnvFilter::kGrain, 0.0f);
    f.level(0.1f);
    f.filter->controlUpdate();
    EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(0.36f), 0.05f);
    // The level is still 0.1, and an unchanged level follows the envelope just as a falling one
    // does: (0.1 + 3 x 0.1) squared is 0.16.
    f.filter->controlUpdate();
    EXPECT_NEAR(f.filter->cutoff(), f.cutoffFor(0.16f), 0.05f);
}

TEST(EnvFilterGrain, WindowSpansHundredTo7998) {
    EnvFixture f;
    f.filter->input(CEnvFilter::kGrain, 0.0f);
    f.filter->controlUpdate();
    EXPECT_EQ(f.filter->windowLength(), 100);
    f.filter->input(CEnvFilter::kGrain, 1.0f);
    f.filter->controlUpdate();
    EXPECT_EQ(f.filter->windowLength(), 7998);
}

TEST(EnvFilterGrain, ChangeKeepsTheSumAndSpreadsItOverTheNewWindow) {
    EnvFixture f;
    f.filter->input(CEnvFilter::kGrain, 0.0f);
    f.level(0.5f);
    EXPECT_NEAR(f.filter->level(), 0.5f, 1e-5f);
    f.filter->input(CEnvFilter::kGrain, 1.0f);
    f.filter->controlUpdate();
    // The window held 100 magnitudes of 0.5, a sum of 50. The resize keeps that sum and only
    // changes the divisor, so the level drops at once to about 0.00625.
    EXPECT_NEAR(f.filter->level(), 50.0f / 7998.0f, 1e-6f);
    // After a full window of new magnitudes the level is their true mean.
    f.level(0.25f);
    EXPECT_NEAR(f.filter->level(), 0.25f, 1e-4f);
    // Shrinking jumps upwards.
    f.filter->input(CEnvFilter::kGrain, 0.0f);
    f.filter->controlUpdate();
    // The old sum of about 1999.5 is now divided by 100, which gives a level near 20. A level can
    // thus lie far above 1 after a shrink, which is why the profile results need their upper
    // clamp.
    EXPECT_NEAR(f.filter->level(), 0.25f * 7998.0f / 100.0f, 0.01f);
}

TEST(EnvFilterSelectors, PressesCycleAndReportTheirLampValues) {
    CEngineValues values;
    CEnvFilter left(&values), right(&values);
    CLinkRecorder lamps;
    left.connectAll(&right);
    right.connectAll(&lamps);
    const float types[] = {0.5f, 1.0f, 0.0f, 0.5f};
    for (float t : types) {
        // A value of -1 is a press and steps to the next choice, while values from 0 up select
        // directly. The lamps hang behind the right filter, so each value checked has passed
        // through both.
        left.input(CEnvFilter::kFilterType, -1.0f);
        EXPECT_EQ(lamps.last[CEnvFilter::kFilterType], t);
    }
    const float profiles[] = {0.33333334f, 0.6666667f, 1.0f, 0.0f};
    for (float p : profiles) {
        left.input(CEnvFilter::kProfile, -1.0f);
        EXPECT_FLOAT_EQ(lamps.last[CEnvFilter::kProfile], p);
    }
    // Four presses from low-pass end at lamp value 0.5, which is the high-pass here; 1.0 is the
    // band-pass. The order differs from the LFO filter, where 1.0 selects the high-pass.
    EXPECT_EQ(right.type, CSvFilter::kHighPass);
}

TEST(EnvFilterMix, ResonanceWithMixZeroKeepsTheWetPartAtZero) {
    EnvFixture f;
    f.filter->input(CEnvFilter::kMix, 0.0f);
    f.filter->input(CEnvFilter::kResonance, 1.0f);
    for (int i = 0; i < 100; ++i) {
        const float x = std::sin(float(i));
        // The comparison is exact, so even a rounding error from the resonant part would fail.
        ASSERT_EQ(f.filter->process(x), x);
    }
}

TEST(EnvFilterRecord, RoundTripsTypeAndProfile) {
    EnvFixture a, b;
    a.filter->input(CEnvFilter::kFilterType, 1.0f);
    // The knob need not sit on an exact third: 0.7 selects profile C, whose own value is 2/3.
    a.filter->input(CEnvFilter::kProfile, 0.7f);
    std::uint8_t bytes[CEnvFilter::kRecordSize];
    CRecordWriter out(bytes, sizeof bytes);
    a.filter->writeRecord(out);
    EXPECT_EQ(out.written(), std::size_t(CEnvFilter::kRecordSize));
    CRecordReader in(bytes, sizeof bytes);
    b.filter->readRecord(in);
    EXPECT_EQ(b.filter->type, CSvFilter::kBandPass);
    EXPECT_EQ(b.filter->profile(), CEnvFilter::kProfileC);
}

TEST(EnvFilterRecord, DamagedTypeIsSilentAndAShortRecordReadsZeros) {
    EnvFixture f;
    f.filter->input(CEnvFilter::kMix, 0.8f);
    const std::uint8_t damaged[] = {9, 0, 0, 0, 1, 0, 0, 0};
    CRecordReader in(damaged, sizeof damaged);
    f.filter->readRecord(in);
    // The mix of 0.8 would let some dry signal through, so zeros here show that a damaged type
    // mutes the whole output and not just the filtered part.
    for (float x : {0.5f, -0.25f, 1.0f}) EXPECT_EQ(f.filter->process(x), 0.0f);
    const std::uint8_t shortRecord[] = {2, 0};
    CRecordReader shortIn(shortRecord, sizeof shortRecord);
    f.filter->readRecord(shortIn);
    // A record that ends early is reported by the reader, while the filter still ends up with a
    // usable type.
    EXPECT_TRUE(shortIn.failed());
    EXPECT_EQ(f.filter->type, CSvFilter::kLowPass);
}

TEST(EnvFilterSnapshot, ApplyNoneGivesLowPassAndProfileA) {
    EnvFixture f;
    f.filter->input(CEnvFilter::kFilterType, 1.0f);
    f.filter->input(CEnvFilter::kProfile, 1.0f);
    CSnapshot* old = f.filter->capture();
    CSnapshot* kept = f.filter->clone(old);
    f.filter->apply(nullptr);
    // The captured snapshot is released only after apply has put another state in place. The clone
    // is independent of it and can still be applied once the original is gone.
    f.filter->release(old);
    EXPECT_EQ(f.filter->type, CSvFilter::kLowPass);
    EXPECT_EQ(f.filter->profile(), CEnvFilter::kProfileA);
    CSnapshot* fresh = f.filter->capture();
    f.filter->apply(kept);
    f.filter->release(fresh);
    EXPECT_EQ(f.filter->type, CSvFilter::kBandPass);
    EXPECT_EQ(f.filter->profile(), CEnvFilter::kProfileD);
}

} // namespace
