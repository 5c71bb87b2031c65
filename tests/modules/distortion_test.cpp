// The distortion's drive curve.
#include "modules/distortion.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

namespace {

// Checks the drive curve through its gain knob, from an exact bypass at gain 0 to a strong lift of
// quiet samples at gain 1, and then the forwarding of the knob to a linked twin.
TEST(Distortion, GainZeroLeavesTheSignalExactly) {
    CDistortion d;
    d.input(CDistortion::kGain, 0.0f);
    for (float s : {0.0f, 0.001f, -0.37f, 0.5f, 1.0f, -1.0f, 3.0f}) EXPECT_EQ(d.process(s), s);
}

TEST(Distortion, FullGainRaisesQuietSamples) {
    CDistortion d;
    d.input(CDistortion::kGain, 1.0f);
    EXPECT_NEAR(d.driveValue(), 198.0f, 1e-3f);
    // The expected values fit (1 + k) x / (1 + k |x|) with drive k: 199 x 0.01 / (1 + 198 x 0.01)
    // is 1.99 / 2.98, or 0.668.
    EXPECT_NEAR(d.process(0.01f), 0.668f, 1e-3f);
    EXPECT_NEAR(d.process(-0.01f), -0.668f, 1e-3f);
}

TEST(Distortion, FullScaleStaysFullScaleForEveryGain) {
    CDistortion d;
    for (float gain : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        d.input(CDistortion::kGain, gain);
        EXPECT_NEAR(d.process(1.0f), 1.0f, 1e-6f) << gain;
        EXPECT_NEAR(d.process(-1.0f), -1.0f, 1e-6f) << gain;
    }
    d.input(CDistortion::kGain, 0.5f);
    EXPECT_NEAR(d.driveValue(), 0.99f / 0.505f, 1e-5f);
    const float k = d.driveValue();
    // Far above full scale that curve levels off at (1 + k) / k, here 2.96 / 1.96 or about 1.51.
    EXPECT_LT(d.process(1e6f), (1.0f + k) / k + 1e-4f);
}

TEST(Distortion, ReportsTheKnobValueAndForwardsToItsTwin) {
    CDistortion left, right;
    CLinkRecorder display;
    left.connectAll(&right);
    right.connectAll(&display);
    left.input(CDistortion::kGain, 1.0f);
    EXPECT_EQ(right.driveValue(), left.driveValue());
    EXPECT_EQ(display.last[1], 1.0f);
    EXPECT_EQ(display.calls[2], 0);
}

} // namespace
