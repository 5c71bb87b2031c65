// Image buttons: switches, radio rings, momentary and auto-repeat presses,
// hiding, defaults, records and the learn gesture.
#include "controls/image_button.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests declare the rig before their buttons, so the owner and sink outlive the buttons that point
// to them.
struct ButtonRig {
    CFakeOwner owner;
    CSink sink;
};

// The button is passed to itself as the next ring member, which makes it a switch of its own and
// not part of a radio group. Its sends arrive under number 5, and tests that check host reports
// pass a parameter in place of -1.
void standAlone(CImageButton& b, ButtonRig& rig, bool latching, float press, bool on = false,
                bool repeat = false, std::int32_t parameter = -1) {
    b.initialise(10, 20, CImageButton::kToggleSkin, latching, press, on, repeat, &b, &rig.sink, 5, &rig.owner,
                 parameter);
}

// Drops the listener numbers and keeps the values in the order sent, so a test can compare the
// whole history at once.
std::vector<float> values(const CSink& s) {
    std::vector<float> v;
    for (const auto& r : s.received) v.push_back(r.second);
    return v;
}

TEST(ImageButton, ALatchingSwitchTogglesAndSendsOneThenZero) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, true, 1.0f, false, false, 33);
    EXPECT_EQ(b.width(), 27);
    EXPECT_EQ(b.height(), 38);
    // A latching button switches on the press. The release that follows adds nothing, as the two
    // values for two presses show.
    b.leftButtonDown();
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(b.get(), 1.0f);
    b.leftButtonUp(true);
    // A double click is a second press.
    b.leftButtonDown();
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(b.get(), 0.0f);
    EXPECT_EQ(values(rig.sink), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(rig.sink.received[0].first, 5);
    ASSERT_EQ(rig.owner.reports.size(), 2u);
    EXPECT_EQ(rig.owner.reports[0], (std::pair<std::int32_t, float>{33, 1.0f}));
    EXPECT_EQ(rig.owner.reports[1], (std::pair<std::int32_t, float>{33, 0.0f}));
}

TEST(ImageButton, SetSwitchesWithoutReporting) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, true, 1.0f, false, false, 1);
    // A direct set and a value arriving through input take the same path: both switch and send to
    // the sink, and neither reports to the host.
    b.set(1.0f);
    EXPECT_TRUE(b.isOn());
    b.input(CImageButton::kSet, 0.0f);
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(values(rig.sink), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(rig.owner.reports.empty());
}

// Three latching ring members with press values 0, 0.5 and 1.
struct Ring {
    ButtonRig rig;
    CImageButton b[3];
    Ring() {
        // Each member points to the next and the last to the first, so the ring can be entered
        // anywhere. Member 0 starts on, and all three share one sink number and one host
        // parameter.
        const float press[3] = {0.0f, 0.5f, 1.0f};
        for (int i = 0; i < 3; ++i)
            b[i].initialise(0, 0, CImageButton::kKeySkin, true, press[i], i == 0, false, &b[(i + 1) % 3],
                            &rig.sink, 20, &rig.owner, 51);
    }
    // Counts the members that are on, so a test can tell a clean change of selection from two lit
    // buttons or none.
    int lit() const {
        int n = 0;
        for (const auto& x : b) n += x.isOn() ? 1 : 0;
        return n;
    }
};

TEST(ImageButton, RingSetLightsTheMemberWhosePressValueMatches) {
    Ring r;
    // The value is given to member 2 but belongs to member 1: whichever member is set acts for the
    // whole ring, and the ring sends the value once.
    r.b[2].set(0.5f);
    EXPECT_TRUE(r.b[1].isOn());
    EXPECT_EQ(r.lit(), 1);
    for (const auto& x : r.b) EXPECT_EQ(const_cast<CImageButton&>(x).get(), 0.5f);
    // A value that matches no member turns every member off.
    r.b[0].set(0.7f);
    EXPECT_EQ(r.lit(), 0);
    EXPECT_EQ(r.b[0].get(), 0.0f);
    // The unmatched 0.7 is still sent on as it came, although the ring then reads 0. Nothing
    // precedes the two sets, so initialising the members sent nothing.
    EXPECT_EQ(values(r.rig.sink), (std::vector<float>{0.5f, 0.7f}));
}

TEST(ImageButton, ClickingARingMemberSelectsItAndReportsItsValue) {
    Ring r;
    r.b[2].leftButtonDown();
    EXPECT_TRUE(r.b[2].isOn());
    EXPECT_EQ(r.lit(), 1);
    // Member 0 was not clicked but gives the value of the ring's selection. Turning it off adds
    // neither a send nor a report of its own.
    EXPECT_EQ(r.b[0].get(), 1.0f);
    EXPECT_EQ(values(r.rig.sink), (std::vector<float>{1.0f}));
    ASSERT_EQ(r.rig.owner.reports.size(), 1u);
    EXPECT_EQ(r.rig.owner.reports[0].second, 1.0f);
}

TEST(ImageButton, ARingOfOneBehavesLikeARadioMember) {
    ButtonRig rig;
    CImageButton b;
    // kRingOfOne in place of a next button gives radio behaviour without neighbours: set turns the
    // button on for its own press value, 0.25, and off for any other value tried here.
    b.initialise(0, 0, CImageButton::kLampKeySkin, true, 0.25f, false, false, CImageButton::kRingOfOne,
                 &rig.sink, 1, &rig.owner);
    b.set(0.25f);
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(b.get(), 0.25f);
    b.set(1.0f);
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(b.get(), 0.0f);
    // Two clicks leave it on, where a stand-alone switch would have gone on and off again.
    b.leftButtonDown();
    b.leftButtonDown();
    EXPECT_TRUE(b.isOn());
}

TEST(ImageButton, AMomentaryButtonActsOnReleaseInsideItselfOnly) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, false, -1.0f);
    // A momentary button lights at the press but sends nothing yet. Moving off it puts out the
    // light while the press is still held.
    b.leftButtonDown();
    EXPECT_TRUE(b.isOn());
    EXPECT_TRUE(b.holdsCapture());
    b.mouseMove(false);
    EXPECT_FALSE(b.isOn());
    b.leftButtonUp(false);
    EXPECT_TRUE(rig.sink.received.empty());
    EXPECT_FALSE(b.holdsCapture());
    // Leaving and coming back before the release still counts as a press, and it sends once.
    b.leftButtonDown();
    b.mouseMove(false);
    b.mouseMove(true);
    b.leftButtonUp(true);
    EXPECT_EQ(values(rig.sink), (std::vector<float>{-1.0f}));
    EXPECT_FALSE(b.isOn());
}

TEST(ImageButton, AutoRepeatSendsAtThePressThenFromTheSeventhTick) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, false, 0.0f, false, true);
    b.leftButtonDown();
    EXPECT_TRUE(b.timerRunning());
    std::vector<int> sentAt;
    // Tick 0 stands for the press itself and is entered by hand. The total of five sends below
    // proves that the press did send, as the ticks account for just four.
    sentAt.push_back(0);
    // Ticks 1 to 6 pass in silence as the delay before repeating; from tick 7 on there is one send
    // per tick.
    for (int tick = 1; tick <= 10; ++tick) {
        const std::size_t before = rig.sink.received.size();
        b.timerTick();
        if (rig.sink.received.size() > before) sentAt.push_back(tick);
    }
    EXPECT_EQ(sentAt, (std::vector<int>{0, 7, 8, 9, 10}));
    EXPECT_EQ(rig.sink.received.size(), 5u);
    // Off the button the repeats pause; back on they go on at once.
    b.mouseMove(false);
    b.timerTick();
    EXPECT_EQ(rig.sink.received.size(), 5u);
    b.mouseMove(true);
    b.timerTick();
    EXPECT_EQ(rig.sink.received.size(), 6u);
    // Release sends nothing more for an auto-repeat button.
    b.leftButtonUp(true);
    EXPECT_FALSE(b.timerRunning());
    EXPECT_EQ(rig.sink.received.size(), 6u);
}

TEST(ImageButton, HiddenButtonsIgnoreClicks) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, true, 1.0f);
    // Hiding leaves the state as it was and blocks clicks; the same click works again once the
    // button is shown.
    b.hide(true);
    b.leftButtonDown();
    EXPECT_FALSE(b.isOn());
    EXPECT_TRUE(rig.sink.received.empty());
    b.hide(false);
    b.leftButtonDown();
    EXPECT_TRUE(b.isOn());
}

TEST(ImageButton, LosingTheCaptureEndsAPressButLeavesASwitchAlone) {
    ButtonRig rig;
    CImageButton press, latch;
    standAlone(press, rig, false, 1.0f);
    standAlone(latch, rig, true, 1.0f, true);
    press.leftButtonDown();
    // Losing the capture puts out the light and drops the capture without a release. A latching
    // button has finished its work at the press, so the same call leaves its state alone.
    press.cancelPress(true);
    EXPECT_FALSE(press.isOn());
    EXPECT_FALSE(press.isCaptured());
    EXPECT_FALSE(press.holdsCapture());
    latch.cancelPress(true);
    EXPECT_TRUE(latch.isOn());
}

TEST(ImageButton, DefaultIsThePressValueOnlyForALatchingButtonStartedOn) {
    ButtonRig rig;
    CImageButton on, off, momentary;
    standAlone(on, rig, true, 1.0f, true);
    standAlone(off, rig, true, 1.0f, false);
    // Started on as well, but a momentary button has no lasting state to go back to, so its
    // default stays 0.
    standAlone(momentary, rig, false, 1.0f, true);
    EXPECT_EQ(on.defaultValue(), 1.0f);
    EXPECT_EQ(off.defaultValue(), 0.0f);
    EXPECT_EQ(momentary.defaultValue(), 0.0f);
    // The switch is turned off first, so that applying no snapshot has to bring back the default
    // of 1 and the check cannot pass on the old state.
    on.set(0.0f);
    CSnapshot* old = on.capture();
    on.apply(nullptr);
    on.release(old);
    EXPECT_TRUE(on.isOn());
}

TEST(ImageButton, StoredItemSwitchesAtOnceEvenWhenMorphing) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, true, 1.0f);
    b.morphEnabled = true;
    // The stored item is a copy of the current one with its value changed, so the button's own
    // snapshot stays as it was until apply.
    CSnapshot* old = b.capture();
    CSnapshot* stored = b.clone(old);
    static_cast<CControlSnapshot*>(stored)->value = 1.0f;
    b.apply(stored);
    b.release(old);
    // No morphStep has been called, so the switch happened inside apply even with morphing
    // enabled.
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(static_cast<CControlSnapshot*>(b.capture())->value, 1.0f);
}

// The record a pattern would give, worked out without switching anything,
// equals the one applying it writes: stand-alone, in a ring, and for none.
TEST(ImageButton, APatternsRecordIsTheOneApplyingItWritesWithoutSwitching) {
    Ring r;
    ButtonRig rig;
    CImageButton alone;
    standAlone(alone, rig, true, 1.0f, true);
    CImageButton* const buttons[] = {&alone, &r.b[0], &r.b[1], &r.b[2]};
    // A negative value stands for having no snapshot, which leads to the default. 0.7 matches no
    // press value, so it covers a ring with all members off.
    const float patterns[] = {-1.0f, 0.0f, 0.5f, 1.0f, 0.7f};
    for (CImageButton* b : buttons)
        for (float v : patterns) {
            // The snapshot is kept apart from the button: apply below gets a clone of it, so this
            // one stays with the test and is deleted at the end of the round.
            CSnapshot* snap = v < 0.0f ? nullptr : b->clone(b->capture());
            if (snap) static_cast<CControlSnapshot*>(snap)->value = v;
            // Sends to both rigs are added up, so one from the lone switch or from the ring would
            // show.
            const std::size_t sent = r.rig.sink.received.size() + rig.sink.received.size();
            const bool on = b->isOn();
            std::uint8_t worked[8] = {}, applied[8] = {};
            CRecordWriter w(worked, sizeof worked);
            // The record is worked out before apply runs, while the button still holds the state
            // left by the previous pattern. The checks after it make sure that neither the state
            // nor the sinks changed.
            b->writeRecordOf(snap, w);
            EXPECT_EQ(w.written(), sizeof worked);
            EXPECT_EQ(b->isOn(), on);
            EXPECT_EQ(r.rig.sink.received.size() + rig.sink.received.size(), sent) << "nothing sent";

            CSnapshot* old = b->capture();
            b->apply(snap ? b->clone(snap) : nullptr);
            b->release(old);
            CRecordWriter a(applied, sizeof applied);
            b->writeRecord(a);
            // The arrays are copied into vectors because EXPECT_EQ on plain arrays would compare
            // their addresses, not their bytes.
            EXPECT_EQ(std::vector<std::uint8_t>(worked, worked + 8),
                      std::vector<std::uint8_t>(applied, applied + 8))
                << "press " << b->pressValue() << ", pattern " << v;
            delete snap;
        }
}

TEST(ImageButton, RecordRoundTripRelinksTheController) {
    ButtonRig rig;
    CImageButton a, b;
    standAlone(a, rig, true, 1.0f, true);
    standAlone(b, rig, true, 1.0f, false);
    // The controller is written straight into the field, so the map has no link from this button
    // and the one counted below must come from reading the record.
    a.learnedController = 12;
    std::uint8_t bytes[8];
    CRecordWriter w(bytes, sizeof bytes);
    a.writeRecord(w);
    EXPECT_EQ(w.written(), std::size_t(a.recordSize()));
    CRecordReader r(bytes, sizeof bytes);
    b.readRecord(r);
    EXPECT_TRUE(b.isOn());
    EXPECT_EQ(b.learnedController.load(), 12);
    ASSERT_EQ(rig.owner.map.linkCount(), 1);
    EXPECT_EQ(rig.owner.map.link(0).listener, &b);
    EXPECT_EQ(rig.owner.map.link(0).controller, 12);
}

TEST(ImageButton, RightClickArmsOnlyLearnableButtons) {
    ButtonRig rig;
    CImageButton b;
    standAlone(b, rig, true, 1.0f);
    // The same right click is tried with learning barred and then allowed, so the flag alone makes
    // the difference.
    b.learnable = false;
    b.rightButtonDown(false);
    EXPECT_FALSE(rig.owner.map.armed());
    b.learnable = true;
    b.rightButtonDown(false);
    EXPECT_TRUE(rig.owner.map.armed());
    // The first message from a controller is used up by learning: it stores number 30 and does not
    // switch the button. The second message acts as a value and turns it on.
    rig.owner.map.controller(30, 127);
    EXPECT_EQ(b.learnedController.load(), 30);
    EXPECT_FALSE(b.isOn());
    rig.owner.map.controller(30, 127);
    EXPECT_TRUE(b.isOn());
}

} // namespace
