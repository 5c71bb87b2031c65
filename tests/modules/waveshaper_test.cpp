// The waveshaper table: its segments, odd symmetry and the partial rebuild.
#include "modules/waveshaper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets a waveshaper's curve through its five faders and compares table entries and lookups with
// the expected values. setKnots sends its values to inputs 1 to 5 in order, and the table can be
// read straight afterwards without a separate update call. copyTable takes a snapshot so that the
// states before and after a change can be compared entry by entry.
void setKnots(CWaveshaper& w, std::initializer_list<float> values) {
    int k = 1;
    for (float v : values) w.input(k++, v);
}

std::vector<float> copyTable(const CWaveshaper& w) {
    std::vector<float> t(CWaveshaper::kTableSize);
    for (int i = 0; i < CWaveshaper::kTableSize; ++i) t[std::size_t(i)] = w.entry(i);
    return t;
}

TEST(Waveshaper, SegmentsEndOnTheirKnotValues) {
    CWaveshaper w;
    setKnots(w, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f});
    struct Case {
        int lastIndex;
        float value;
    };
    // Index 32767 is the centre and index 0 stands for -1, so 26213 is about -0.2 and the later
    // ends follow 0.04 apart, up to 0 at 32766.
    const Case cases[] = {
        {26213, 0.99f * 1.0f}, {27523, 0.99f * 0.8f}, {28834, 0.99f * 0.6f},
        {30145, 0.99f * 0.4f}, {31455, 0.99f * 0.2f}, {32766, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(w.entry(c.lastIndex), c.value, 1e-6f) << c.lastIndex;
    // The default curve: a hard clipper with gain -4.95, flat at 0.99 beyond 0.2.
    EXPECT_NEAR(w.lookup(-0.1f), 0.495f, 1e-3f);
    EXPECT_NEAR(w.lookup(0.1f), -0.495f, 1e-3f);
    EXPECT_NEAR(w.lookup(-0.6f), 0.99f, 1e-5f);
    EXPECT_NEAR(w.lookup(1.0f), -0.99f, 1e-5f);
}

TEST(Waveshaper, CurveIsOddAndZeroAtTheCentre) {
    CWaveshaper w;
    setKnots(w, {0.3f, 0.9f, 0.1f, 0.7f, 0.5f});
    EXPECT_EQ(w.entry(CWaveshaper::kCentre), 0.0f);
    EXPECT_EQ(w.lookup(0.0f), 0.0f);
    for (int i = 0; i < CWaveshaper::kCentre; ++i)
        ASSERT_EQ(w.entry(CWaveshaper::kTableSize - 1 - i), -w.entry(i)) << i;
}

TEST(Waveshaper, FaderThreeRebuildsOnlyItsTwoSegments) {
    CWaveshaper w;
    setKnots(w, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f});
    const std::vector<float> before = copyTable(w);
    w.input(CWaveshaper::kWavetable3, 0.05f);
    const std::vector<float> after = copyTable(w);
    for (int i = 0; i < CWaveshaper::kTableSize; ++i) {
        // Folds the upper half onto the lower one: 36534 becomes 29000. Fader 3 ends the segment
        // 27524 to 28834 and starts the one up to 30145, so both change together with their mirror
        // images.
        const int lower = i <= CWaveshaper::kCentre ? i : CWaveshaper::kTableSize - 1 - i;
        const bool touched = lower >= 27524 && lower <= 30145;
        if (!touched) {
            ASSERT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
        }
    }
    EXPECT_NE(after[28834], before[28834]);
    EXPECT_NEAR(after[28834], 0.99f * 0.05f, 1e-6f);
    EXPECT_NE(after[65534 - 29000], before[65534 - 29000]);
}

TEST(Waveshaper, AllFadersDownMutesQuietSignals) {
    CWaveshaper w;
    setKnots(w, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    for (int i = 26214; i <= 39320; ++i) ASSERT_EQ(w.entry(i), 0.0f) << i;
    // The curve falls in a straight line from 0.99 at -1 to 0 at -0.2, and -0.6 is halfway.
    EXPECT_NEAR(w.lookup(-1.0f), 0.99f, 1e-4f);
    EXPECT_NEAR(w.lookup(-0.6f), 0.495f, 1e-3f);
}

TEST(Waveshaper, AllFadersUpIsFlatDownTo004) {
    CWaveshaper w;
    setKnots(w, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    for (int i = 0; i <= 31455; ++i) ASSERT_NEAR(w.entry(i), 0.99f, 1e-6f) << i;
    EXPECT_NEAR(w.lookup(-0.02f), 0.495f, 1e-3f);
}

TEST(Waveshaper, LookupHoldsValuesOutsideTheRangeAtTheEnds) {
    CWaveshaper w;
    setKnots(w, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f});
    EXPECT_EQ(w.lookup(-5.0f), w.entry(0));
    EXPECT_EQ(w.lookup(5.0f), w.entry(CWaveshaper::kTableSize - 1));
    // A NaN fails every ordered comparison, so it needs a defined place in the table too: the
    // first entry.
    EXPECT_EQ(w.lookup(std::numeric_limits<float>::quiet_NaN()), w.entry(0));
}

} // namespace
