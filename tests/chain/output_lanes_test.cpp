// The end of the chain in lanes against the pair-by-pair form it replaces:
// the same outputs, silence count, sound flag and meter peaks bit for bit,
// on values that clamp, sit at the quiet edge, are signed zeros or NaN.
#include "engine/output_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The two forms each fill one of these, so the test can compare them field by field. It holds what
// a block leaves behind: the samples, the silence state and the meter peaks.
struct Result {
    std::vector<float> l, r;
    std::int32_t counter = 0;
    bool active = true;
    float peakL = 0.0f, peakR = 0.0f;
};

// The pair-by-pair form, with the meter's own per-sample add.
Result byPair(const CChainBlock& b, const float* dry, const float* wet, std::int32_t n, bool replacing,
              COutputLanes::Silence s, float startPeak, const std::vector<float>& prior) {
    // Both outputs start as copies of prior, so the adding mode has something to add to and both
    // forms begin from the same samples.
    Result out{prior, prior, 0, false, 0.0f, 0.0f};
    CMeterFeed meter;
    meter.peakLeft = startPeak;
    meter.peakRight = startPeak;
    for (std::int32_t i = 0; i < n; ++i) {
        float l = b.inputVolume * dry[2 * i] + wet[2 * i] * b.processedVolume;
        float r = b.inputVolume * dry[2 * i + 1] + wet[2 * i + 1] * b.processedVolume;
        bool clamped = false;
        for (float* v : {&l, &r}) {
            // NaN fails both comparisons, so it passes through unclamped. It then fails the quiet
            // test below as well and resets the counter like any loud pair.
            if (*v > 1.0f) {
                clamped = true;
                *v = 1.0f;
            } else if (*v < -1.0f) {
                clamped = true;
                *v = -1.0f;
            }
        }
        // The bounds are strict: a sample exactly at kQuiet counts as sound, while -0.0 counts as
        // quiet. Both channels must be quiet for the pair to count.
        const float q = COutputLanes::kQuiet;
        const bool quiet = l > -q && l < q && r > -q && r < q;
        // The count is compared before it is raised, so in a run from zero the sound flag drops at
        // quiet pair kQuietPairsBeforeStop + 2. A held state goes on counting but keeps the flag.
        if (clamped || !quiet) {
            s.counter = 0;
        } else if (s.counter++ > COutputLanes::kQuietPairsBeforeStop && !s.held) {
            s.active = false;
        }
        // Volumes come after the clamp and the quiet test, so turning a channel down does not make
        // a pair count as silence. The meter takes the scaled sample before prior is added to it.
        l *= b.volumeLeft;
        r *= b.volumeRight;
        meter.add(l, r);
        out.l[std::size_t(i)] = replacing ? l : out.l[std::size_t(i)] + l;
        out.r[std::size_t(i)] = replacing ? r : out.r[std::size_t(i)] + r;
    }
    out.counter = s.counter;
    out.active = s.active;
    out.peakL = meter.peakLeft;
    out.peakR = meter.peakRight;
    return out;
}

Result inLanes(const CChainBlock& b, const float* dry, const float* wet, std::int32_t n, bool replacing,
               COutputLanes::Silence s, float startPeak, const std::vector<float>& prior) {
    // The silence state arrives by value, so this run starts from the same state as byPair and its
    // changes are read from the local copy after the call.
    Result out{prior, prior, 0, false, 0.0f, 0.0f};
    CMeterFeed meter;
    meter.peakLeft = startPeak;
    meter.peakRight = startPeak;
    std::vector<float> peakL(std::size_t(n) + 1), peakR(std::size_t(n) + 1);
    COutputLanes::process(b, dry, wet, out.l.data(), out.r.data(), peakL.data(), peakR.data(), n, replacing,
                          s, meter);
    out.counter = s.counter;
    out.active = s.active;
    out.peakL = meter.peakLeft;
    out.peakR = meter.peakRight;
    return out;
}

// Comparing bytes tells 0.0 from -0.0 and accepts a NaN with the same bits; == would do the
// opposite in both cases.
bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(OutputLanes, MatchesThePairByPairForm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Wet values the mix turns into clamped, quiet-edge, zero and NaN pairs.
    const float kinds[] = {0.0f, -0.0f, 1e-5f, -1e-5f, 4.1e-5f, 0.3f, -0.7f, 1.6f, -3.0f, nan};
    struct Case {
        std::int32_t n;
        std::int32_t counter;
        bool held;
        float startPeak;
        int quietShare; // in 8: how many pairs are quiet zeros
    };
    // Lengths such as 1, 3, 7, 63 and 259 are not multiples of four, so they leave pairs over
    // after groups of four. The start counters near 100 let short blocks run close to a stop.
    const Case cases[] = {
        {1, 0, false, 0.0f, 4},    {3, 100, false, -1.0f, 8}, {4, 97, false, 0.0f, 8},
        {4, 98, false, 0.0f, 8},   {7, 101, true, -1.0f, 8},  {63, 60, false, 0.5f, 7},
        {64, 0, false, -1.0f, 8},  {257, 90, false, 0.0f, 6}, {258, 99, false, -1.0f, 8},
        {259, 0, false, -0.0f, 2}, {130, 40, false, nan, 5},
    };
    // The fixed seed and plain % arithmetic give the same values on each run, so a failure can be
    // repeated.
    std::mt19937 gen(3);
    for (const Case& k : cases)
        for (bool replacing : {true, false})
            for (int round = 0; round < 20; ++round) {
                // Room for 260 pairs, one more than the longest case.
                alignas(16) float dry[2 * 260] = {};
                alignas(16) float wet[2 * 260] = {};
                for (std::int32_t i = 0; i < 2 * k.n; ++i) {
                    // The draw is made per sample: a share of 4 picks both samples of a pair as
                    // quiet about one time in four, and a share of 8 makes the whole block quiet.
                    const bool quiet = int(gen() % 8) < k.quietShare;
                    const float quietKinds[] = {0.0f, -0.0f, -1e-5f};
                    wet[i] = quiet ? quietKinds[gen() % 3] : kinds[gen() % std::size(kinds)];
                    // Loud dry samples come from the first six kinds, so values beyond 1 and NaN
                    // enter through wet alone.
                    dry[i] = quiet ? wet[i] : kinds[gen() % 6];
                }
                CChainBlock b;
                b.inputVolume = 0.8f;
                b.processedVolume = round % 3 == 0 ? 1.0f : 0.7f;
                // A negative left volume flips the sign of the output, which also feeds the meter
                // mostly negative values from positive samples.
                b.volumeLeft = round % 4 == 0 ? -0.5f : 0.9f;
                b.volumeRight = 0.6f;
                const COutputLanes::Silence s{k.counter, true, k.held};
                std::vector<float> prior(std::size_t(k.n));
                // The first eight kinds leave out -3 and NaN, so a NaN in the added output must
                // come from the mix.
                for (float& p : prior) p = kinds[gen() % 8];
                const Result want = byPair(b, dry, wet, k.n, replacing, s, k.startPeak, prior);
                const Result got = inLanes(b, dry, wet, k.n, replacing, s, k.startPeak, prior);
                ASSERT_EQ(want.counter, got.counter) << "n " << k.n;
                ASSERT_EQ(want.active, got.active) << "n " << k.n;
                ASSERT_TRUE(same(want.peakL, got.peakL) && same(want.peakR, got.peakR))
                    << "n " << k.n << ": peaks " << want.peakL << ", " << want.peakR << " against "
                    << got.peakL << ", " << got.peakR;
                for (std::int32_t i = 0; i < k.n; ++i)
                    ASSERT_TRUE(same(want.l[std::size_t(i)], got.l[std::size_t(i)]) &&
                                same(want.r[std::size_t(i)], got.r[std::size_t(i)]))
                        << "n " << k.n << ", pair " << i;
            }
}

} // namespace
