// Knobs: the set and drag rules, steps, morphing, records, and the inert knob.
#include "controls/knob.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Owner and sink come before the knob, so they outlive it. A step count of 0 means no snapping.
struct KnobRig {
    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    explicit KnobRig(float def = 0.5f, int steps = 0, std::int32_t parameter = 2) {
        knob.initialise(40, 50, def, steps, &sink, 2, &owner, parameter);
    }
};

TEST(Knob, InitialiseSendsTheDefaultAndTakesItsRectangle) {
    KnobRig rig(0.35f);
    EXPECT_EQ(rig.knob.get(), 0.35f);
    // The rectangle starts one pixel to the right of the given x.
    EXPECT_EQ(rig.knob.x(), 41);
    EXPECT_EQ(rig.knob.y(), 50);
    EXPECT_EQ(rig.knob.width(), 29);
    EXPECT_EQ(rig.knob.height(), 30);
    // Initialising sends twice; the morph test below counts on these two sends in its total.
    ASSERT_EQ(rig.sink.received.size(), 2u);
    EXPECT_EQ(rig.sink.received[0], (std::pair<int, float>{2, 0.35f}));
    EXPECT_EQ(rig.knob.frame(), 35);
}

// The distance is given in pixels upwards. Mouse y grows downwards, so the test subtracts it from
// the press position.
struct DragCase {
    float start;
    int up;
    int steps;
    float expected;
};

TEST(Knob, DragCoversTheRangeInAHundredPixelsAndSnapsToSteps) {
    // One pixel is worth 0.01. Five steps lie at 0, 0.25, 0.5, 0.75 and 1, and a value between two
    // goes to the upper one: 24 pixels give 0.25, 26 and 30 give 0.5. In the last case, a move of
    // no distance still snaps 0.2 to 0.5.
    const DragCase cases[] = {
        {0.5f, 30, 0, 0.8f},  {0.5f, 80, 0, 1.0f},   {0.5f, -80, 0, 0.0f},
        {0.0f, 30, 5, 0.5f},  {0.0f, 26, 5, 0.5f},   {0.0f, 24, 5, 0.25f},
        {0.5f, -60, 5, 0.0f}, {0.0f, 1000, 5, 1.0f}, {0.2f, 0, 3, 0.5f},
    };
    for (const DragCase& c : cases) {
        KnobRig rig(c.start, c.steps);
        rig.knob.leftButtonDown(10, 100);
        // The sideways jump from 10 to 55 must not matter, as the expected values follow from the
        // vertical distance alone.
        rig.knob.mouseMove(55, 100 - c.up);
        EXPECT_FLOAT_EQ(rig.knob.get(), c.expected) << c.start << " + " << c.up << " px, steps " << c.steps;
        EXPECT_EQ(rig.knob.frame(), CKnob::dragFrame(rig.knob.get()));
    }
}

TEST(Knob, SetAndDragUseTheirOwnFrameRules) {
    // The two rules differ inside the range: 0.5 gives frame 50 when set but 49 when dragged. They
    // meet again at 1.0, on the last frame, 99.
    EXPECT_EQ(CKnob::setFrame(0.5f), 50);
    EXPECT_EQ(CKnob::dragFrame(0.5f), 49);
    EXPECT_EQ(CKnob::setFrame(1.0f), 99);
    EXPECT_EQ(CKnob::dragFrame(1.0f), 99);
    // Converting a float outside the range of int, or NaN, is undefined in C++, so the limits must
    // be applied before the conversion.
    EXPECT_EQ(CKnob::setFrame(1.0e30f), 99);
    EXPECT_EQ(CKnob::setFrame(-0.5f), 0);
    EXPECT_EQ(CKnob::setFrame(std::numeric_limits<float>::quiet_NaN()), 0);
    KnobRig rig;
    rig.knob.set(1.5f);
    // The value itself is kept as given, beyond 1; the frame alone is limited.
    EXPECT_EQ(rig.knob.get(), 1.5f);
    EXPECT_EQ(rig.knob.frame(), 99);
}

TEST(Knob, ADragIsReportedAndASetIsNot) {
    KnobRig rig;
    rig.knob.set(0.2f);
    EXPECT_TRUE(rig.owner.reports.empty());
    rig.knob.leftButtonDown(0, 100);
    // Ten pixels up add 0.1 to the 0.2 set before. After the button is released, a further move
    // neither reports nor changes anything.
    rig.knob.mouseMove(0, 90);
    ASSERT_EQ(rig.owner.reports.size(), 1u);
    EXPECT_EQ(rig.owner.reports[0].first, 2);
    EXPECT_FLOAT_EQ(rig.owner.reports[0].second, 0.3f);
    rig.knob.leftButtonUp();
    rig.knob.mouseMove(0, 0);
    EXPECT_EQ(rig.owner.reports.size(), 1u);
    rig.knob.doubleClick();
    EXPECT_EQ(rig.knob.get(), 0.5f);
}

TEST(Knob, AKnobWithoutALinkIsInert) {
    CKnob spare;
    spare.initialise(0, 0, 0.0f, 0, nullptr, 0, nullptr);
    spare.set(0.7f);
    EXPECT_EQ(spare.get(), 0.0f);
    // With morphing off, apply would change a linked knob at once, so the 0 read below comes from
    // the missing link and not from a morph still to run.
    spare.morphEnabled = false;
    CSnapshot* old = spare.capture();
    spare.apply(new CControlSnapshot(0.9f));
    spare.release(old);
    EXPECT_EQ(spare.get(), 0.0f);
}

TEST(Knob, MorphReachesItsTargetAfterMorphStepsStepsPlusTheEnd) {
    KnobRig rig(0.0f);
    rig.knob.morphSteps = 20;
    CSnapshot* old = rig.knob.capture();
    rig.knob.apply(new CControlSnapshot(1.0f));
    rig.knob.release(old);
    // Apply sends the current value and does not move yet.
    EXPECT_EQ(rig.knob.get(), 0.0f);
    EXPECT_TRUE(rig.knob.isMorphing());
    // During a morph, a capture gives the target and not the value on the way, so storing at this
    // moment keeps what was recalled.
    EXPECT_EQ(static_cast<CControlSnapshot*>(rig.knob.capture())->value, 1.0f);
    // Each step adds 1/20 = 0.05, so after 19 steps the knob stands near 0.95. The sums carry
    // rounding error, and morphEnd is what gives exactly 1.
    for (int i = 1; i <= 19; ++i) {
        rig.knob.morphStep();
        EXPECT_NEAR(rig.knob.get(), float(i) * 0.05f, 1e-5f);
    }
    EXPECT_LT(rig.knob.get(), 1.0f);
    rig.knob.morphStep();
    EXPECT_NEAR(rig.knob.get(), 1.0f, 1e-5f);
    rig.knob.morphEnd();
    EXPECT_EQ(rig.knob.get(), 1.0f);
    EXPECT_EQ(rig.knob.frame(), 99);
    EXPECT_FALSE(rig.knob.isMorphing());
    // Apply, 20 steps and the end each sent the value.
    EXPECT_EQ(rig.sink.received.size(), 2u + 1u + 20u + 1u);
    // Once the morph has ended, a further step must send nothing, so the count stays at 24.
    rig.knob.morphStep();
    EXPECT_EQ(rig.sink.received.size(), 24u);
}

TEST(Knob, RecallWithoutMorphingChangesAtOnce) {
    KnobRig rig(0.2f);
    rig.knob.morphEnabled = false;
    CSnapshot* old = rig.knob.capture();
    // Applying no snapshot gives the default, here 0.2, which is also the current value.
    rig.knob.apply(nullptr);
    rig.knob.release(old);
    EXPECT_EQ(rig.knob.get(), 0.2f);
    old = rig.knob.capture();
    rig.knob.apply(new CControlSnapshot(0.9f));
    rig.knob.release(old);
    EXPECT_EQ(rig.knob.get(), 0.9f);
    // 0.9 gives frame 90, the frame of a set.
    EXPECT_EQ(rig.knob.frame(), 90);
}

// Builds the eight bytes a control reads: the value as a float, then the controller number, with
// -1 for none.
std::vector<std::uint8_t> record(float v, std::int32_t controller) {
    std::vector<std::uint8_t> bytes(8);
    CRecordWriter w(bytes.data(), bytes.size());
    w.f32(v);
    w.i32(controller);
    return bytes;
}

TEST(Knob, ReadingARecordClampsAndRelinks) {
    KnobRig rig;
    auto bytes = record(1.7f, 9);
    CRecordReader r(bytes.data(), bytes.size());
    rig.knob.readRecord(r);
    // Reading a record clamps 1.7 to 1, although set keeps values beyond the range. The clamped
    // value is what gets sent, and writing the record again stores 1.0 with controller 9.
    EXPECT_EQ(rig.knob.get(), 1.0f);
    EXPECT_EQ(rig.knob.frame(), 99);
    EXPECT_EQ(rig.sink.received.back().second, 1.0f);
    EXPECT_EQ(rig.knob.learnedController.load(), 9);
    EXPECT_EQ(rig.owner.map.linkCount(), 1);
    std::uint8_t out[8];
    CRecordWriter w(out, sizeof out);
    rig.knob.writeRecord(w);
    EXPECT_EQ(std::memcmp(out, record(1.0f, 9).data(), 8), 0);
}

TEST(Knob, ARecordWithControllerMinusOneAddsNoLink) {
    KnobRig rig;
    auto bytes = record(0.25f, -1);
    CRecordReader r(bytes.data(), bytes.size());
    rig.knob.readRecord(r);
    EXPECT_EQ(rig.knob.get(), 0.25f);
    // Reading a record uses the drag rule for the frame: 0.25 gives 24, not 25.
    EXPECT_EQ(rig.knob.frame(), 24);
    EXPECT_EQ(rig.knob.learnedController.load(), -1);
    EXPECT_EQ(rig.owner.map.linkCount(), 0);
}

TEST(Knob, ARecordValueThatIsNotANumberGivesTheDefault) {
    KnobRig rig(0.5f);
    // Moving the knob off its default first shows that NaN brings back 0.5 and does not merely
    // leave the value alone.
    rig.knob.set(0.9f);
    auto bytes = record(std::numeric_limits<float>::quiet_NaN(), -1);
    CRecordReader r(bytes.data(), bytes.size());
    rig.knob.readRecord(r);
    EXPECT_EQ(rig.knob.get(), 0.5f);
}

TEST(Knob, CtrlRightClickWithoutAControllerChangesNothing) {
    KnobRig rig;
    // The argument stands for the Ctrl key. With no controller learned there is nothing to remove,
    // and the click must not arm learning either.
    rig.knob.rightButtonDown(true);
    EXPECT_EQ(rig.owner.map.linkCount(), 0);
    EXPECT_FALSE(rig.owner.map.armed());
    EXPECT_EQ(rig.knob.learnedController.load(), -1);
}

} // namespace
