// The pre filters: their mix ratio, cutoff range and the limit before the
// soft saturation.
#include "modules/pre_filters.h"
#include "modules/sv_filter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares the two pre filters with a model built from plain parts. Reference runs one band
// through svFixedOrderStep and returns its band state; the test weights two of these, adds them
// and passes the sum through saturated(), which limits before it shapes. A Reference copies f and
// q, so it is made after the frequency and resonance are set, and it must see each sample that
// process() sees.
struct Reference {
    float f, q, low = 0.0f, high = 0.0f, band = 0.0f;
    float step(float x) {
        svFixedOrderStep(f, q, x, low, high, band);
        return band;
    }
};

float saturated(float h) {
    // Without the limit the shaping would fold back: h = 10 gives 20 / 101, about 0.2, while h = 1
    // gives exactly 1.
    h = std::fmax(-1.0f, std::fmin(1.0f, h));
    return 2.0f * h / (h * h + 1.0f);
}

TEST(PreFilters, MixRatioPicksTheShareOfEachBand) {
    struct Case {
        float ratio, share1, share2;
    };
    const Case cases[] = {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        CPreFilters pre(44100);
        pre.setFrequency(0, 0.4f, 44100);
        pre.setFrequency(1, 0.6f, 44100);
        pre.setResonance(0, 0.5f);
        pre.setResonance(1, 0.5f);
        pre.setMix(c.ratio);
        Reference one{pre.bands[0].f, pre.bands[0].q}, two{pre.bands[1].f, pre.bands[1].q};
        for (int i = 0; i < 500; ++i) {
            const float x = 0.3f * std::sin(float(i) * 0.21f);
            const float y = pre.process(x);
            // Both models step even when their share is zero, so their states keep pace with the
            // bands.
            const float expected = saturated(c.share1 * one.step(x) + c.share2 * two.step(x));
            ASSERT_NEAR(y, expected, 1e-6f) << c.ratio << " at " << i;
        }
    }
}

TEST(PreFilters, FrequencyKnobSpans20To4020Hz) {
    CPreFilters pre(44100);
    EXPECT_FLOAT_EQ(pre.setFrequency(0, 0.0f, 44100), 20.0f);
    EXPECT_FLOAT_EQ(pre.setFrequency(1, 1.0f, 44100), 4020.0f);
    EXPECT_FLOAT_EQ(pre.bands[1].f, CSvFilter::coefficient(4020.0f, 44100));
    // The knob is linear: 20 + 0.4 * 4000 = 1620 Hz.
    EXPECT_FLOAT_EQ(pre.setFrequency(0, 0.4f, 44100), 1620.0f);
}

TEST(PreFilters, StartAt500And200Hz) {
    CPreFilters pre(44100);
    EXPECT_NEAR(pre.bands[0].f, CSvFilter::coefficient(250.0f, 44100) * 2.0f, 1e-4f);
    // The constant is pi times 500, so this is 2 * sin(pi * 500 / 44100); the second band uses pi
    // times 200.
    EXPECT_NEAR(pre.bands[0].f, float(2.0 * std::sin(1570.796327 / 44100.0)), 1e-7f);
    EXPECT_NEAR(pre.bands[1].f, float(2.0 * std::sin(628.3185308 / 44100.0)), 1e-7f);
    EXPECT_EQ(pre.bands[0].q, 0.5f);
}

TEST(PreFilters, LoudInputIsLimitedBeforeTheSaturation) {
    CPreFilters pre(44100);
    pre.setResonance(0, 1.0f);
    pre.setResonance(1, 1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float y = pre.process(((i / 20) % 2 ? 1.0f : -1.0f) * 1000.0f);
        ASSERT_LE(std::fabs(y), 1.0f);
        peak = std::fmax(peak, std::fabs(y));
    }
    // Exactly 1 is reached only when the limited sum is at full scale, since 2h / (h * h + 1) is
    // below 1 everywhere else.
    EXPECT_EQ(peak, 1.0f);
}

} // namespace
