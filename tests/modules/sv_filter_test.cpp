// The filter element: coefficients, update orders, the denormal guard and
// the damaged type.
#include "modules/stereo_sv_filter.h"
#include "modules/sv_filter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the state-variable filter step and the formulas that feed it. A frequency and rate become
// f, a resonance becomes the damping q, and step() uses both to update low, high and band and to
// return the state its type selects. The order of the three updates depends on the type, so the
// same start gives different states. The tests set states directly to check single steps, and run
// long signals to check decay and stability; the stereo form is compared with two single filters.
TEST(SvFilterCoefficients, FollowTheFormulas) {
    EXPECT_NEAR(CSvFilter::coefficient(9000.0f, 44100), 1.1962f, 1e-4f);
    EXPECT_FLOAT_EQ(CSvFilter::damping(0.0f), 1.05f);
    EXPECT_NEAR(CSvFilter::damping(1.0f), 0.10f, 1e-6f);
    EXPECT_NEAR(CSvFilter::wetGain(1.0f, CSvFilter::damping(0.0f)), 0.8f, 1e-6f);
    EXPECT_NEAR(CSvFilter::wetGain(1.0f, CSvFilter::damping(1.0f)), 2.32f, 1e-6f);
    // The wet gain is proportional to the mix: half of 2.32 is 1.16.
    EXPECT_NEAR(CSvFilter::wetGain(0.5f, CSvFilter::damping(1.0f)), 1.16f, 1e-6f);
}

// In the band-pass order the guard alone keeps every state normal; in the
// other orders the low state can still decay below it, which the audio
// callback's flush-to-zero mode covers.
TEST(SvFilter, DecayingBandPassStatesNeverBecomeDenormal) {
    for (std::int32_t type : {CSvFilter::kBandPass}) {
        CSvFilter filter(CSvFilter::coefficient(1000.0f, 44100), CSvFilter::damping(0.9f), type);
        float y = 0.0f;
        // A single impulse sets the filter ringing; from here on the input is zero, so the states
        // can only decay towards the denormal range.
        filter.step(1.0f, y);
        for (int i = 0; i < 2000000; ++i) {
            filter.step(0.0f, y);
            ASSERT_NE(std::fpclassify(filter.band), FP_SUBNORMAL) << type << " at " << i;
            ASSERT_NE(std::fpclassify(filter.low), FP_SUBNORMAL) << type << " at " << i;
            ASSERT_NE(std::fpclassify(filter.high), FP_SUBNORMAL) << type << " at " << i;
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << type << " at " << i;
        }
        EXPECT_LT(std::fabs(filter.band), 1e-7f) << type;
    }
}

TEST(SvFilter, GuardIsStrictOnBothSides) {
    // With f at 0 a step adds nothing to the band state, so any change to it comes from the guard.
    // A size of exactly 1e-8 is kept, and a smaller one becomes zero.
    CSvFilter filter(0.0f, 1.0f, CSvFilter::kBandPass);
    float y = 0.0f;
    filter.band = 1e-8f;
    filter.step(0.0f, y);
    EXPECT_EQ(filter.band, 1e-8f);
    filter.band = -0.99e-8f;
    filter.step(0.0f, y);
    EXPECT_EQ(filter.band, 0.0f);
}

TEST(SvFilter, DamagedTypeGivesSilenceAndKeepsTheStates) {
    CSvFilter filter(0.5f, 0.5f, 3);
    filter.low = 0.1f;
    filter.high = 0.2f;
    filter.band = 0.3f;
    // A value the filter would not produce here, so the test sees that step() really writes the
    // zero.
    float y = 7.0f;
    EXPECT_FALSE(filter.step(0.8f, y));
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(filter.low, 0.1f);
    EXPECT_EQ(filter.high, 0.2f);
    EXPECT_EQ(filter.band, 0.3f);
}

TEST(SvFilter, EachTypeOutputsItsOwnState) {
    struct Case {
        std::int32_t type;
        float low, high, band;
    };
    // One step from the states (0.1, 0.2, 0.3) with f 0.5, q 0.5, x 1.
    const Case cases[] = {
        {CSvFilter::kLowPass, 0.1f + 0.5f * (0.3f + 0.5f * 0.25f), 0.25f, 0.3f + 0.5f * 0.25f},
        {CSvFilter::kHighPass, 0.1f + 0.5f * 0.4f, 0.5f - 0.3f - 0.5f * 0.4f, 0.4f},
        {CSvFilter::kBandPass, 0.25f, 0.5f - 0.25f - 0.15f, 0.3f + 0.5f * 0.1f},
    };
    // High is q * x - low - q * band. Low-pass order works out high first, 0.5 - 0.1 - 0.15 =
    // 0.25, then band 0.425 and low 0.3125. High-pass order starts with band from the old high,
    // 0.4, then low 0.3 and high 0. Band-pass order starts with low, 0.25, then high 0.1 and band
    // 0.35.
    for (const Case& c : cases) {
        CSvFilter filter(0.5f, 0.5f, c.type);
        filter.low = 0.1f;
        filter.high = 0.2f;
        filter.band = 0.3f;
        float y = 0.0f;
        ASSERT_TRUE(filter.step(1.0f, y));
        EXPECT_NEAR(filter.low, c.low, 1e-6f) << c.type;
        EXPECT_NEAR(filter.high, c.high, 1e-6f) << c.type;
        EXPECT_NEAR(filter.band, c.band, 1e-6f) << c.type;
        const float expected = c.type == CSvFilter::kLowPass    ? filter.low
                               : c.type == CSvFilter::kHighPass ? filter.high
                                                                : filter.band;
        EXPECT_EQ(y, expected);
    }
}

TEST(SvFilter, ResonantBandPassRingsWhileDampedOneDiesAtOnce) {
    auto energyAfter = [](float resonance) {
        CSvFilter filter(CSvFilter::coefficient(1000.0f, 44100), CSvFilter::damping(resonance),
                         CSvFilter::kBandPass);
        float y = 0.0f, energy = 0.0f;
        filter.step(1.0f, y);
        for (int i = 0; i < 4410; ++i) {
            filter.step(0.0f, y);
            // The first 442 steps, about 10 ms, are left out, so the impulse's direct response
            // does not count and only the ringing is measured.
            if (i > 441) energy += y * y;
        }
        return energy;
    };
    EXPECT_GT(energyAfter(1.0f), 1e3f * energyAfter(0.0f));
}

TEST(SvFilter, TopCutoffsAtLowRatesStayBounded) {
    // 9000 Hz at 22050 would give f = 1.92; held below the stable limit.
    for (float resonance : {0.0f, 0.5f, 1.0f}) {
        const float q = CSvFilter::damping(resonance);
        CSvFilter filter(CSvFilter::stableCoefficient(9000.0f, 22050, q), q, CSvFilter::kLowPass);
        float y = 0.0f, peak = 0.0f;
        for (int i = 0; i < 100000; ++i) {
            // The sign changes every seven samples, a square wave of 22050 / 14 = 1575 Hz, so the
            // filter is driven hard throughout and does not just settle.
            filter.step((i / 7) % 2 ? 1.0f : -1.0f, y);
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_TRUE(std::isfinite(peak));
        EXPECT_LT(peak, 100.0f) << resonance;
    }
    // Where the formula is stable it is used as it stands.
    EXPECT_EQ(CSvFilter::stableCoefficient(9000.0f, 44100, CSvFilter::damping(0.0f)),
              CSvFilter::coefficient(9000.0f, 44100));
}

TEST(StereoSvFilter, DamagedTypePassesBothSamplesThrough) {
    CStereoSvFilter filter(0.5f, 0.5f);
    float l = 0.25f, r = -0.5f;
    // Here an unknown type leaves the samples as they are, whereas the single filter gives
    // silence; callers cannot treat the two alike.
    filter.step(l, r, 7);
    EXPECT_EQ(l, 0.25f);
    EXPECT_EQ(r, -0.5f);
}

TEST(StereoSvFilter, ChannelsMatchTheSingleFormInItsBandPassOrder) {
    CStereoSvFilter stereo(0.3f, 0.7f);
    CSvFilter left(0.3f, 0.7f, CSvFilter::kBandPass), right(0.3f, 0.7f, CSvFilter::kBandPass);
    for (int i = 0; i < 200; ++i) {
        const float xl = std::sin(float(i) * 0.1f), xr = std::cos(float(i) * 0.37f);
        float l = xl, r = xr, yl = 0.0f, yr = 0.0f;
        // The stereo step overwrites its arguments, so the inputs are kept in xl and xr for the
        // single filters. Results must be exactly equal, which needs the same order of operations
        // in both forms.
        stereo.step(l, r, CStereoSvFilter::kBandPass);
        left.step(xl, yl);
        right.step(xr, yr);
        ASSERT_EQ(l, yl);
        ASSERT_EQ(r, yr);
    }
}

} // namespace
