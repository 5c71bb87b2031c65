// Lamps: exact float match, chains, and the parameter report.
#include "controls/lamp.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Lamp, LightsOnlyForItsMatchValueAsAFloat) {
    CLamp lamp;
    lamp.initialise(0, 0, CLamp::kRound, 0.5f, false, nullptr);
    // The float just above 0.5 must leave the lamp dark, so any tolerance in the comparison would
    // fail here.
    lamp.input(CLamp::kShow, 0.5f);
    EXPECT_TRUE(lamp.isOn());
    lamp.input(CLamp::kShow, std::nextafter(0.5f, 1.0f));
    EXPECT_FALSE(lamp.isOn());
    // The lamp is dark by now, so this shows that its own match value arriving on input 2 does not
    // light it.
    lamp.input(2, 0.5f);
    EXPECT_FALSE(lamp.isOn());
    EXPECT_EQ(lamp.width(), 12);
    CLamp bar;
    // This one starts lit through the flag in initialise, without an input and without an owner.
    bar.initialise(0, 0, CLamp::kBar, 1.0f, true, nullptr);
    EXPECT_TRUE(bar.isOn());
    EXPECT_EQ(bar.width(), 11);
    EXPECT_EQ(bar.height(), 6);
}

TEST(Lamp, AChainLightsExactlyTheMatchingLampAndReportsOnce) {
    CFakeOwner owner;
    CLamp lamps[3];
    const float match[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
        lamps[i].initialise(0, 0, CLamp::kRound, match[i], false, &owner, i == 0 ? 25 : -1);
    // The value enters at the first lamp and travels along these links. That lamp alone carries a
    // parameter number, 25, so one shown value gives one report although three lamps see it.
    for (int i = 0; i < 2; ++i) lamps[i].connect(1, CLamp::kShow, &lamps[i + 1]);
    const float shown[] = {0.0f, 0.5f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        lamps[0].input(CLamp::kShow, shown[k]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lamps[i].isOn(), i == k) << k;
    }
    ASSERT_EQ(owner.reports.size(), 3u);
    EXPECT_EQ(owner.reports[1], (std::pair<std::int32_t, float>{25, 0.5f}));
}

TEST(Lamp, RepaintsAtOnceWhenItsWindowExists) {
    CFakeOwner owner;
    CCountingSink sink;
    owner.queue.setSink(&sink);
    CLamp lamp;
    lamp.initialise(0, 0, CLamp::kRound, 1.0f, false, &owner);
    lamp.input(1, 1.0f);
    EXPECT_TRUE(sink.painted.empty());
    lamp.setWindowOpen(true);
    lamp.input(1, 0.0f);
    EXPECT_EQ(sink.painted.size(), 1u);
    // The repaint reached the sink during input itself, with no flush and nothing left waiting.
    EXPECT_EQ(owner.queue.pending(), 0);
}

} // namespace
