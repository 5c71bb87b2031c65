// The mouse wheel over knobs and faders: a notch moves the value by a
// hundredth of the range (a thousandth with Shift), a knob with detents by
// one detent, and the move travels as a drag's does: link, picture, host.
#include "controls/fader.h"
#include "controls/knob.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kParameter = 7;

// One turn of the wheel. With steps at 0 the value moves in hundredths or thousandths of the
// range, otherwise from detent to detent.
struct Case {
    const char* what;
    CControl::Kind kind;
    float start;
    int notches;
    bool fine;
    int steps;
    float expected; // the start again when nothing moves
};

TEST(Wheel, ANotchMovesKnobsAndFadersAsADragWouldAndReportsIt) {
    // Five detents lie at 0, 0.25, 0.5, 0.75 and 1. From 0.3 one notch up gives 0.5 and one down
    // gives 0.25, so the first notch only reaches the neighbouring detent. Without detents a value
    // keeps its offset, 0.503 becoming 0.513. A fader at 1.5 turned down lands on 1.0, not on
    // 1.49.
    const Case cases[] = {
        {"knob, a notch up", CControl::kKnob, 0.5f, 1, false, 0, 0.51f},
        {"knob, three notches down", CControl::kKnob, 0.5f, -3, false, 0, 0.47f},
        {"knob, fine", CControl::kKnob, 0.5f, 1, true, 0, 0.501f},
        {"knob, fine down", CControl::kKnob, 0.5f, -10, true, 0, 0.49f},
        {"knob, off the grid keeps its offset", CControl::kKnob, 0.503f, 1, false, 0, 0.513f},
        {"knob, stops at the top", CControl::kKnob, 0.995f, 1, false, 0, 1.0f},
        {"knob, stops at the bottom", CControl::kKnob, 0.02f, -5, false, 0, 0.0f},
        {"knob with 5 detents, up", CControl::kKnob, 0.5f, 1, false, 5, 0.75f},
        {"knob with 5 detents, down", CControl::kKnob, 0.5f, -1, false, 5, 0.25f},
        {"knob with 5 detents, Shift is no finer", CControl::kKnob, 0.5f, 1, true, 5, 0.75f},
        {"knob between detents, up to the next", CControl::kKnob, 0.3f, 1, false, 5, 0.5f},
        {"knob between detents, down to the one below", CControl::kKnob, 0.3f, -1, false, 5, 0.25f},
        {"knob with 5 detents, past the end", CControl::kKnob, 0.25f, 9, false, 5, 1.0f},
        {"fader, a notch up", CControl::kFader, 0.5f, 1, false, 0, 0.51f},
        {"fader, two notches down", CControl::kFader, 0.4f, -2, false, 0, 0.38f},
        {"fader, fine", CControl::kFader, 0.4f, -1, true, 0, 0.399f},
        {"fader, stops at the top", CControl::kFader, 0.999f, 3, false, 0, 1.0f},
        {"fader above the range, down into it", CControl::kFader, 1.5f, -1, false, 0, 1.0f},
    };
    for (const Case& c : cases) {
        // Owner, sink and controls are new for each case, so reports cannot carry over from one to
        // the next.
        CFakeOwner owner;
        CSink sink;
        CKnob knob;
        CFader fader;
        CContinuousControl* control = nullptr;
        if (c.kind == CControl::kKnob) {
            knob.initialise(40, 50, c.start, c.steps, &sink, 3, &owner, kParameter);
            control = &knob;
        } else {
            fader.initialise(151, 54, 110, c.start, CFader::kLargeThumb, &sink, 3, &owner, kParameter);
            control = &fader;
        }
        // Whatever the sink got during initialise is dropped, so the single entry expected below
        // comes from the wheel.
        sink.received.clear();
        EXPECT_TRUE(control->wheel(c.notches, c.fine)) << c.what;
        // The table holds rounded decimals, hence the tolerant comparison. Host and link must get
        // exactly the value the control holds, so those checks below are exact.
        EXPECT_FLOAT_EQ(control->get(), c.expected) << c.what;
        ASSERT_EQ(owner.reports.size(), 1u) << c.what;
        EXPECT_EQ(owner.reports[0].first, kParameter) << c.what;
        EXPECT_EQ(owner.reports[0].second, control->get()) << c.what;
        ASSERT_EQ(sink.received.size(), 1u) << c.what;
        EXPECT_EQ(sink.received[0], (std::pair<int, float>{3, control->get()})) << c.what;
        if (c.kind == CControl::kKnob) {
            // The picture after a wheel move must be the one a drag to the same value would show.
            EXPECT_EQ(knob.frame(), CKnob::dragFrame(knob.get())) << c.what;
        }
    }
}

TEST(Wheel, AtALimitAndInTheMiddleOfADragNothingMovesOrIsReported) {
    // Here expected repeats start, and the comparison is exact because the value must not be
    // touched at all, not even rounded or clamped.
    const Case cases[] = {
        {"knob at the top, up", CControl::kKnob, 1.0f, 1, false, 0, 1.0f},
        {"knob at the bottom, down", CControl::kKnob, 0.0f, -1, true, 0, 0.0f},
        {"knob with detents at the top", CControl::kKnob, 1.0f, 2, false, 4, 1.0f},
        {"fader at the bottom, down", CControl::kFader, 0.0f, -4, false, 0, 0.0f},
        // A value from the host above the range is not pulled down by a turn up.
        {"fader above the range, up", CControl::kFader, 1.5f, 1, false, 0, 1.5f},
        {"no turn at all", CControl::kKnob, 0.5f, 0, false, 0, 0.5f},
    };
    for (const Case& c : cases) {
        CFakeOwner owner;
        CSink sink;
        CKnob knob;
        CFader fader;
        CContinuousControl* control = &knob;
        if (c.kind == CControl::kKnob) {
            knob.initialise(40, 50, c.start, c.steps, &sink, 3, &owner, kParameter);
        } else {
            fader.initialise(151, 54, 110, c.start, CFader::kLargeThumb, &sink, 3, &owner, kParameter);
            control = &fader;
        }
        sink.received.clear();
        EXPECT_FALSE(control->wheel(c.notches, c.fine)) << c.what;
        EXPECT_EQ(control->get(), c.expected) << c.what;
        EXPECT_TRUE(owner.reports.empty()) << c.what;
        EXPECT_TRUE(sink.received.empty()) << c.what;
    }

    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    knob.initialise(40, 50, 0.5f, 0, &sink, 3, &owner, kParameter);
    // The press starts a drag, and the wheel is refused until the button is released. The same
    // turn then works, so the refusal leaves nothing behind.
    knob.leftButtonDown(10, 100);
    EXPECT_FALSE(knob.wheel(5, false)) << "a drag holds the knob";
    knob.leftButtonUp();
    EXPECT_TRUE(knob.wheel(5, false));
}

TEST(Wheel, KnobsWithoutALinkAndFadersWithoutAThumbStayPut) {
    CFakeOwner owner;
    CKnob spare;
    // A null target makes this a knob without a link. It has a parameter number, yet must not
    // report to the host either.
    spare.initialise(0, 0, 0.0f, 0, nullptr, 0, &owner, kParameter);
    EXPECT_FALSE(spare.wheel(3, false));
    EXPECT_EQ(spare.get(), 0.0f);
    CSink sink;
    CFader thumbless;
    // The 7 stands where the other tests pass kLargeThumb, and it gives the fader no thumb. Its
    // link and parameter are in order, so the missing thumb alone stops the wheel.
    thumbless.initialise(10, 10, 100, 0.5f, 7, &sink, 1, &owner, kParameter);
    EXPECT_FALSE(thumbless.wheel(3, false));
    EXPECT_EQ(thumbless.get(), 0.5f);
    EXPECT_TRUE(owner.reports.empty());
}

TEST(Wheel, NotchByNotchTheValueStaysOnTheHundredthsExactly) {
    // A hundred single notches from the bottom reach the top, not a hair below
    // it, and pass through the very floats the hundredths are.
    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    knob.initialise(40, 50, 0.0f, 0, &sink, 3, &owner, kParameter);
    for (int n = 1; n <= 100; ++n) {
        ASSERT_TRUE(knob.wheel(1, false)) << n;
        // The quotient is formed in double and rounded once. Adding 0.01f a hundred times would
        // gather rounding errors and miss these floats, so each notch has to land on the grid
        // afresh.
        ASSERT_EQ(knob.get(), float(n / 100.0)) << n;
    }
    EXPECT_FALSE(knob.wheel(1, false));
    EXPECT_EQ(knob.frame(), 99);
    // Starting from 1.0, fine notches must hit the thousandths just as exactly: 0.999, then 0.998,
    // down to 0.990.
    for (int n = 999; n >= 990; --n) {
        knob.wheel(-1, true);
        ASSERT_EQ(knob.get(), float(n / 1000.0)) << n;
    }
}

TEST(Wheel, TheArithmeticIgnoresWhatIsNotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CContinuousControl::wheelValue(nan, 1, 100)));
    // A range divided into zero parts has no step to take, so the value comes back unchanged
    // instead of being divided by zero.
    EXPECT_EQ(CContinuousControl::wheelValue(0.5f, 1, 0), 0.5f);
    // The extreme counts must end at the limits. Half the range is position 50 of 100, and adding
    // the largest int to that in int arithmetic would overflow.
    EXPECT_EQ(CContinuousControl::wheelValue(0.5f, std::numeric_limits<int>::max(), 100), 1.0f);
    EXPECT_EQ(CContinuousControl::wheelValue(0.5f, std::numeric_limits<int>::min(), 1000), 0.0f);
    EXPECT_EQ(CKnob::detentValue(0.5f, std::numeric_limits<int>::min(), 5), 0.0f);
    EXPECT_TRUE(std::isnan(CKnob::detentValue(nan, 1, 5)));
    // One "step" means the ends only, as the drag's snapping has it.
    EXPECT_EQ(CKnob::detentValue(0.0f, 1, 1), 1.0f);
    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    knob.initialise(40, 50, 0.5f, 0, &sink, 3, &owner, kParameter);
    knob.set(nan);
    // NaN compares unequal even to itself, so a plain test of old against new value would see a
    // move here and report it.
    EXPECT_FALSE(knob.wheel(1, false));
    EXPECT_TRUE(owner.reports.empty());
}

} // namespace
