// The randomizer's draw order, scalings and the items it never touches.
#include "patterns/randomizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using Steps = std::vector<std::pair<int, float>>;

// Runs the randomizer from a fixed seed and keeps each index and value in the order they were
// handed out, so a test can replay the same draws.
Steps runWith(const CRandomizer::Flags& flags, std::uint32_t seed) {
    CRandom random;
    random.seed(seed);
    Steps steps;
    CRandomizer::run(flags, random, [&](int i, float v) { steps.push_back({i, v}); });
    return steps;
}

CRandomizer::Flags all(bool on) {
    CRandomizer::Flags f;
    f.fill(on);
    return f;
}

TEST(Randomizer, WithEveryFlagClearedNothingIsDrawn) {
    CRandom random;
    random.seed(5);
    // Started from the same seed, the twin shows by its next number whether the other generator
    // has moved.
    CRandom twin;
    twin.seed(5);
    int calls = 0;
    CRandomizer::run(all(false), random, [&](int, float) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(random.next(), twin.next()) << "the generator did not move";
}

TEST(Randomizer, DrawsFollowTheFixedOrderOnePerFlaggedItem) {
    const Steps steps = runWith(all(true), 1234);
    ASSERT_EQ(steps.size(), 49u);
    CRandom replay;
    replay.seed(1234);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        EXPECT_EQ(steps[k].first, CRandomizer::kOrder[k]);
        // These two are still reported, but with 0 and without a draw. Skipping replay.next()
        // keeps the replay in step; one extra draw would shift the comparison for every later
        // item.
        if (steps[k].first == 53 || steps[k].first == 54) {
            EXPECT_EQ(steps[k].second, 0.0f) << "no draw for the curve and the sequence";
            continue;
        }
        EXPECT_EQ(steps[k].second, CRandomizer::scaled(steps[k].first, replay.next())) << steps[k].first;
    }
}

TEST(Randomizer, NeverTouchesBypassVolumesPatternSampleOr52) {
    std::set<int> seen;
    for (const auto& s : runWith(all(true), 9)) seen.insert(s.first);
    for (int i : {1, 47, 48, 50, 51, 52}) EXPECT_EQ(seen.count(i), 0u) << i;
    // As many different indexes as there were steps in the run above, so none comes twice.
    EXPECT_EQ(seen.size(), 49u);
}

TEST(Randomizer, OnlySyncOffsetFlaggedGivesWholeBeats) {
    CRandomizer::Flags f = all(false);
    f[49] = true;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const Steps steps = runWith(f, seed);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].first, 49);
        const int beats = int(steps[0].second * 64.0f);
        EXPECT_GE(beats, 0);
        EXPECT_LE(beats, 64);
    }
    // Only the top draw reaches beat 64; one below it already truncates to 63.
    EXPECT_EQ(int(CRandomizer::scaled(49, 32767) * 64.0f), 64);
    EXPECT_EQ(int(CRandomizer::scaled(49, 32766) * 64.0f), 63);
}

struct ScaleCase {
    int index;
    int r;
    float expected;
};

// The first two rows put the switch point of an on/off item in the middle, between 16383 and
// 16384.
TEST(Randomizer, ScalingsGiveEveryChoiceItsShare) {
    const ScaleCase cases[] = {
        {0, 16383, 1.0f},        {0, 16384, 0.0f},         {44, 0, 1.0f},
        {33, 32767, 0.0f},       {2, 32767, 1.0f},         {2, 0, 0.0f},
        {24, 32767, 1.0f},       {25, 32767, 1.0f},        {30, 32767, 1.0f},
        {36, 21845, 1.0f},       {32, 10922, 0.49998474f}, {24, 8192, 0.33334350f},
        {30, 6553, 0.24998474f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CRandomizer::scaled(c.index, c.r), c.expected) << c.index;

    // Each of three filter types (trunc(2 v)) about a third of the time.
    std::map<int, int> types;
    // trunc(2 v) gives 2 only from 1.0 upwards, so the scaling has to reach 1.0 for a third of the
    // draws and not just for the highest.
    for (int r = 0; r <= CRandom::kMax; ++r) ++types[int(2.0f * CRandomizer::scaled(25, r))];
    for (int t = 0; t < 3; ++t) EXPECT_NEAR(types[t] / 32768.0, 1.0 / 3.0, 0.001) << t;
    std::map<int, int> oscillators;
    // Five choices from trunc(4 v), each due about 6554 of the 32768 draws. Draw 6553 still gives
    // choice 0, since 4 * 0.24998 is just under 1.
    for (int r = 0; r <= CRandom::kMax; ++r) ++oscillators[int(4.0f * CRandomizer::scaled(30, r))];
    for (int o = 0; o < 5; ++o) EXPECT_NEAR(oscillators[o] / 32768.0, 0.2, 0.001) << o;
}

} // namespace
