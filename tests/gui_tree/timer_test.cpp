/*
 * Steps the timers of a window tree by hand, so no real time passes and every due moment is exact.
 * A test gives the root a clock value, sets timers on views, then passes chosen times to runTimers
 * and compares the log. The clock has to be set before setTimer where the due time matters,
 * because the period counts from it.
 */
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

// The timer lines the log gained during one runTimers call.
Lines fire(Tree& t, std::uint32_t now) {
    t.log.clear();
    t.root.runTimers(now);
    return t.log.starting("");
}

TEST(Timers, FireWhenDueAndThenEveryPeriod) {
    Tree t;
    t.root.setClock(1000);
    ASSERT_TRUE(t.a.setTimer(7, 100));
    EXPECT_TRUE(t.a.timerActive(7));
    EXPECT_EQ(t.root.nextTimerIn(1000), 100);
    EXPECT_EQ(fire(t, 1099), Lines{});
    EXPECT_EQ(fire(t, 1100), (Lines{"a timer 7"}));
    EXPECT_EQ(fire(t, 1150), Lines{});
    EXPECT_EQ(fire(t, 1200), (Lines{"a timer 7"}));
    // Late by several periods: one message, and the next a period after now.
    EXPECT_EQ(fire(t, 1650), (Lines{"a timer 7"}));
    EXPECT_EQ(t.root.nextTimerIn(1650), 100);
    // The late message at 1650 moved the due time to 1750. At 1800 that is 50 ms past, and the
    // answer is 0, not a negative number, as -1 means no timer at all.
    EXPECT_EQ(t.root.nextTimerIn(1800), 0);
}

TEST(Timers, KilledOrRestartedTimers) {
    Tree t;
    t.root.setClock(0);
    t.a.setTimer(1, 50);
    t.b.setTimer(1, 50); // the same id on another view is another timer
    t.a.killTimer(1);
    EXPECT_FALSE(t.a.timerActive(1));
    EXPECT_EQ(fire(t, 50), (Lines{"b timer 1"}));
    t.root.setClock(60);
    t.b.setTimer(1, 100); // restart: due 100 after the clock
    // Without the restart the old 50 ms period would fire here, at 50 + 50.
    EXPECT_EQ(fire(t, 100), Lines{});
    EXPECT_EQ(fire(t, 160), (Lines{"b timer 1"}));
    t.b.killTimer(1);
    EXPECT_EQ(t.root.nextTimerIn(160), -1);
}

TEST(Timers, TheClockMayWrap) {
    Tree t;
    t.root.setClock(0xFFFFFFF0u);
    t.a.setTimer(1, 32); // due at 0x10, past the wrap
    EXPECT_EQ(t.root.nextTimerIn(0xFFFFFFF0u), 32);
    // As plain numbers 0xFFFFFFFF is above the due time 0x10, so comparing without regard to the
    // wrap would fire too early. The wrapped difference is 0x11, the 17 below.
    EXPECT_EQ(fire(t, 0xFFFFFFFFu), Lines{});
    EXPECT_EQ(t.root.nextTimerIn(0xFFFFFFFFu), 17);
    EXPECT_EQ(fire(t, 0x0Fu), Lines{});
    EXPECT_EQ(fire(t, 0x10u), (Lines{"a timer 1"}));
    EXPECT_EQ(fire(t, 0x30u), (Lines{"a timer 1"}));
}

TEST(Timers, EarliestDueFiresFirst) {
    Tree t;
    t.root.setClock(0);
    t.c.setTimer(3, 30);
    t.a.setTimer(1, 10);
    t.b.setTimer(2, 20);
    // They were set in the order c, a, b, so the log follows the due times 10, 20 and 30.
    EXPECT_EQ(fire(t, 40), (Lines{"a timer 1", "b timer 2", "c timer 3"}));
}

TEST(Timers, TimersSetByAHandlerWaitForALaterCall) {
    Tree t;
    t.root.setClock(0);
    t.a.setTimer(1, 10);
    t.b.setTimer(2, 20);
    t.c.setTimer(3, 20);
    t.a.timerHook = [&](int) {
        t.top.setTimer(9, 1); // new: due at 41
        t.b.setTimer(2, 0);   // restarted (at least 1 ms): due at 41
        t.c.killTimer(3);
    };
    EXPECT_EQ(fire(t, 40), (Lines{"a timer 1"}));
    EXPECT_EQ(fire(t, 41), (Lines{"b timer 2", "top timer 9"}));
}

TEST(Timers, AHandlerMayDestroyItsOwnViewAndOthers) {
    Tree t;
    t.root.setClock(0);
    t.b.setTimer(1, 10);
    t.b.setTimer(2, 10);
    t.c.setTimer(1, 20);
    t.b.timerHook = [&](int) {
        t.b.destroy();
        t.c.destroy();
    };
    // Timer 2 of b and the timer of c were due as well, but their windows went before their turn.
    EXPECT_EQ(fire(t, 30), (Lines{"b timer 1", "b destroy", "c destroy"}));
    EXPECT_FALSE(t.b.timerActive(2));
    EXPECT_EQ(t.root.nextTimerIn(30), -1);
    EXPECT_FALSE(t.c.setTimer(1, 10)); // no window, no timer
}

TEST(Timers, DestroyingAnAncestorStopsTheTimersBelowIt) {
    Tree t;
    t.b.setTimer(1, 10);
    t.c.setTimer(1, 10);
    t.a.destroy();
    EXPECT_FALSE(t.b.timerActive(1));
    // c hangs under top beside a, so it keeps its timer.
    EXPECT_TRUE(t.c.timerActive(1));
    EXPECT_EQ(fire(t, 100), (Lines{"c timer 1"}));
}

TEST(Timers, AViewOutsideARootHasNone) {
    CallLog log;
    RecordingView lone("lone", log);
    EXPECT_FALSE(lone.setTimer(1, 10));
    lone.create(nullptr, {0, 0, 10, 10});
    EXPECT_FALSE(lone.setTimer(1, 10));
    EXPECT_FALSE(lone.timerActive(1));
}

} // namespace
