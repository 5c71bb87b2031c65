/*
 * Feeds the driver a beat count and run positions, and checks through connected recorders which
 * lamp value goes out and how often. The beat is position times beats, truncated, and the lamp is
 * its remainder by 4.
 */
#include "samples/beat_lamp_driver.h"
#include "tests/samples/recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(BeatLampDriver, LightsTheLampOfTheBeatWithinTheBar) {
    CBeatLampDriver driver;
    wavtest::Recorder firstLamp;
    driver.connect(2, 1, &firstLamp);
    driver.input(CBeatLampDriver::kBeatsInRun, 8.0f);
    EXPECT_EQ(driver.beats(), 8);
    struct Step {
        float position;
        float lamp; // the lamp lit afterwards
        int sends;  // values sent so far
    };
    // From beat 3 (0.3 x 8 = 2.4) back to the start, then 0.1, 0.5 and 0.99.
    const Step steps[] = {
        {0.3f, 2.0f, 1}, {0.0f, 0.0f, 2}, {0.1f, 0.0f, 2}, {0.5f, 0.0f, 2}, {0.99f, 3.0f, 3}};
    // 0.5 x 8 = 4 wraps to lamp 0, which is lit already, so nothing is sent; 0.99 x 8 = 7.92 gives
    // beat 7 and lamp 3.
    for (const Step& s : steps) {
        driver.input(CBeatLampDriver::kPosition, s.position);
        EXPECT_EQ(firstLamp.last(1), s.lamp) << s.position;
        EXPECT_EQ(firstLamp.count(1), s.sends) << s.position;
    }
    EXPECT_TRUE(driver.lit());
}

TEST(BeatLampDriver, StoresTheBeatCountTruncatedAndPassesItOn) {
    CBeatLampDriver driver;
    wavtest::Recorder next;
    driver.connect(1, 3, &next);
    driver.input(CBeatLampDriver::kBeatsInRun, 16.7f);
    EXPECT_EQ(driver.beats(), 16);
    EXPECT_EQ(next.last(3), 16.7f);
    driver.input(CBeatLampDriver::kBeatsInRun, 4.0f);
    driver.input(CBeatLampDriver::kPosition, -0.3f);
    // -0.3 x 4 = -1.2 truncates to -1.
    EXPECT_EQ(driver.lastBeat(), -1) << "the remainder keeps the sign";
}

} // namespace
