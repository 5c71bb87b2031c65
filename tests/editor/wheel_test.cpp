// The mouse wheel through the host's window: knobs and faders move a
// hundredth of their range a notch (a thousandth with Shift) and tell the
// host as a drag does, the sequencer's notes scroll, a panel smaller than
// its picture scrolls, and nothing else on the panel changes.
#include "editor_harness.h"

#include "engine/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vx::gui::kVxHorizontalWheel;
using vx::gui::kVxWheel;
using vx::gui::kWheelDelta;
using vxtest::CEditorHarness;

// The number of plugin parameters that parameters() reads, indices 0 to 51.
constexpr std::int32_t kParameters = 52;

// editor_test.cpp gets every suite of this program past the splash.
class Wheel : public ::testing::Test {
protected:
    void SetUp() override {
        h.openPanel();
        h.run(200);
        // Drops whatever was reported while the panel opened, so each test starts with an empty
        // list.
        vxtest::automations.clear();
    }
    // One event for each turn, all taken by one idle call.
    void turn(int x, int y, const std::vector<int>& deltas, unsigned flags = 0, bool horizontal = false) {
        // The delta travels in the event's last argument. Nothing is handled between the events,
        // so a test can check that several turns waiting together all count.
        for (int d : deltas) h.event(horizontal ? kVxHorizontalWheel : kVxWheel, x, y, flags, d);
        h.idle(20);
    }
    // Values come back in the order they were sent, so back() is the last one the host heard.
    std::vector<float> reported(std::int32_t index) const {
        std::vector<float> out;
        for (const auto& [i, v] : vxtest::automations)
            if (i == index) out.push_back(v);
        return out;
    }
    std::vector<float> parameters() {
        std::vector<float> out;
        for (std::int32_t i = 0; i < kParameters; ++i) out.push_back(h.plugin->getParameter(i));
        return out;
    }
    vScrollBkgrnd& surface() { return *h.editor().surfaceView(); }
    // A point of the frame where the panel's own picture lies, no window on it.
    vx::gui::CPoint bareSpot(int width, int height) {
        vx::gui::CWindowRoot& root = h.editor().nativeFrame()->root();
        for (int y = 4; y < height; y += 7)
            for (int x = 4; x < width; x += 7)
                if (root.viewAt({x, y}) == &surface()) return {x, y};
        ADD_FAILURE() << "the panel has no bare spot";
        return {};
    }
    CEditorHarness h;
    // Must stay declared after h: members are initialised in order of declaration, and this
    // reference is taken from h's engine.
    CEngineControls& c = h.engine().controls;
};

TEST_F(Wheel, KnobsAndFadersMoveAHundredthANotchAndTheHostHearsIt) {
    using Pick = CContinuousControl& (*)(CEngineControls&);
    // Each entry of deltas becomes one event, so {60, 60} is two events while {-2 * kWheelDelta}
    // is one.
    struct Case {
        const char* what;
        Pick control;
        std::int32_t parameter;
        float start;
        std::vector<int> deltas;
        unsigned flags;
        float expected;
    };
    // A lambda without captures converts to the plain function pointer. The control is picked at
    // run time because each test has its own engine.
    const Pick decay = [](CEngineControls& k) -> CContinuousControl& { return k.synthDecayKnob; };
    const Pick delayMix = [](CEngineControls& k) -> CContinuousControl& { return k.delayMixKnob; };
    const Pick masterLeft = [](CEngineControls& k) -> CContinuousControl& { return k.masterLeftFader; };
    const Pick processed = [](CEngineControls& k) -> CContinuousControl& { return k.processedVolumeFader; };
    // The step is 0.01 a notch, or 0.001 with Shift. Two notches down from 0.3 give 0.28, two
    // halves of 60 add up to one notch and give 0.31, and 0.995 + 0.01 stops at 1.0.
    const Case cases[] = {
        {"a knob, a notch up", decay, 2, 0.5f, {kWheelDelta}, 0, 0.51f},
        {"a knob, a notch down with Shift", decay, 2, 0.5f, {-kWheelDelta}, vx::gui::kShift, 0.499f},
        {"a knob, two notches in one event", delayMix, 13, 0.3f, {-2 * kWheelDelta}, 0, 0.28f},
        {"a knob, a notch in two halves", delayMix, 13, 0.3f, {60, 60}, 0, 0.31f},
        {"a knob near the top stops there", decay, 2, 0.995f, {kWheelDelta}, 0, 1.0f},
        {"a fader, three notches up",
         masterLeft,
         47,
         0.5f,
         {kWheelDelta, kWheelDelta, kWheelDelta},
         0,
         0.53f},
        {"a fader, fine", processed, 46, 0.2f, {kWheelDelta}, vx::gui::kShift, 0.201f},
    };
    for (const Case& k : cases) {
        // Cleared before the parameter is set, so the assertion below covers that call and the run
        // after it.
        vxtest::automations.clear();
        CContinuousControl& control = k.control(c);
        h.plugin->setParameter(k.parameter, k.start);
        h.run(100);
        ASSERT_TRUE(vxtest::automations.empty()) << k.what << ": the host's own value is not echoed";
        const CControl& window = control;
        // Anywhere on the control's window, not only on a fader's thumb.
        turn(window.x() + window.width() / 2, window.y() + 3, k.deltas, k.flags);
        EXPECT_FLOAT_EQ(control.get(), k.expected) << k.what;
        EXPECT_FLOAT_EQ(h.plugin->getParameter(k.parameter), k.expected) << k.what;
        const std::vector<float> sent = reported(k.parameter);
        ASSERT_FALSE(sent.empty()) << k.what;
        // Exact equality, unlike the checks above: the host's last value must be the very float
        // the control holds, not one rounded on the way.
        EXPECT_EQ(sent.back(), control.get()) << k.what;
        EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{0, 0})) << k.what;
    }
}

TEST_F(Wheel, AKnobAtItsEndTakesTheTurnAndTellsTheHostNothing) {
    h.plugin->setParameter(2, 1.0f);
    // Lets the knob be drawn at its new value before its picture is taken for comparison.
    h.run(100);
    const std::vector<std::uint32_t> before = h.area(c.synthDecayKnob.x(), c.synthDecayKnob.y(), 29, 30);
    turn(c.synthDecayKnob.x() + 14, c.synthDecayKnob.y() + 15, {kWheelDelta, kWheelDelta});
    h.run(100);
    EXPECT_EQ(c.synthDecayKnob.get(), 1.0f);
    EXPECT_TRUE(vxtest::automations.empty());
    EXPECT_EQ(h.area(c.synthDecayKnob.x(), c.synthDecayKnob.y(), 29, 30), before);
    // A notch back down moves it and its picture.
    turn(c.synthDecayKnob.x() + 14, c.synthDecayKnob.y() + 15, {-30 * kWheelDelta});
    h.run(100);
    // 1.0 less 30 hundredths. The two notches turned at the end stop are not saved up, or this
    // would be 0.72.
    EXPECT_FLOAT_EQ(c.synthDecayKnob.get(), 0.7f);
    EXPECT_NE(h.area(c.synthDecayKnob.x(), c.synthDecayKnob.y(), 29, 30), before);
}

TEST_F(Wheel, TheLinkedMasterFadersMoveTogether) {
    ASSERT_GE(c.volumeLinkButton.get(), 0.5f) << "the padlock starts locked";
    h.plugin->setParameter(47, 0.5f); // the right one follows the host's move too
    // Read after the parameter is set, since that moves the right fader as well.
    const float right = c.masterRightFader.get();
    CFader& left = c.masterLeftFader;
    turn(left.x() + 4, left.y() + left.height() - 4, {2 * kWheelDelta});
    EXPECT_FLOAT_EQ(left.get(), 0.52f);
    // Compared with its own earlier value: the link passes on the step of 0.02.
    EXPECT_FLOAT_EQ(c.masterRightFader.get(), right + 0.02f);
}

TEST_F(Wheel, TheSequencerGridAndItsKeysScrollTheNotesASemitoneANotch) {
    CSequencer& seq = h.engine().sequencer;
    const int lowest = seq.lowestNote();
    turn(seq.x() + 100, seq.y() + 60, {kWheelDelta, kWheelDelta});
    EXPECT_EQ(seq.lowestNote(), lowest + 2) << "a notch up shows higher notes, as the scroll-up button does";
    const CKeyStrip& keys = seq.keyStrip();
    turn(keys.left() + 10, keys.top() + 40, {-3 * kWheelDelta});
    // Two up and then three down over the key strip: lowest + 2 - 3. Grid and keys scroll the same
    // position.
    EXPECT_EQ(seq.lowestNote(), lowest - 1);
    EXPECT_EQ(keys.lowestNote(), lowest - 1);
    // At the bottom of the range it stays; a tilt does nothing.
    turn(seq.x() + 100, seq.y() + 60, {-100 * kWheelDelta});
    EXPECT_EQ(seq.lowestNote(), 0);
    // Tried at the bottom with a positive delta, because a tilt mistaken for a turn would show as
    // note 1.
    turn(seq.x() + 100, seq.y() + 60, {kWheelDelta}, 0, true);
    EXPECT_EQ(seq.lowestNote(), 0);
    // Scrolling changes only which notes are in view; the steps keep their notes.
    for (int s = 0; s < CSequencer::kSteps; ++s) ASSERT_EQ(seq.step(s), CSequencer::kDefaultNote) << s;
    EXPECT_TRUE(vxtest::automations.empty());
}

TEST_F(Wheel, EverywhereElseOnAFullSizePanelNothingChanges) {
    const CPanelWindows& w = h.editor().panelWindows();
    struct Spot {
        const char* what;
        vx::gui::CRect r;
    };
    auto of = [](const CControl& k) { return vx::gui::CRect::sized(k.x(), k.y(), k.width(), k.height()); };
    const Spot spots[] = {
        {"the randomize button", of(c.randomizeButton)},
        {"the padlock", of(c.volumeLinkButton)},
        {"a slot button", of(c.slotButtons[3])},
        {"a lamp", of(c.envProfileLamps[1])},
        {"a number display", of(c.synthDecayDisplay)},
        {"the curve", w.editingWindows().curveView()->rect()},
        {"the pattern grid", w.editingWindows().patternGridView()->rect()},
        {"the waveform", w.displayWindows().waveform(0)->rect()},
        {"the bare panel", vx::gui::CRect::sized(bareSpot(784, 546).x, bareSpot(784, 546).y, 1, 1)},
    };
    h.run(200);
    const std::vector<float> before = parameters();
    const std::vector<std::uint32_t> picture = h.area(0, 0, CEditorHarness::kWidth, CEditorHarness::kHeight);
    const int lowest = h.engine().sequencer.lowestNote();
    for (const Spot& s : spots) {
        const int x = s.r.left + s.r.width() / 2, y = s.r.top + s.r.height() / 2;
        // Up 3 and down 5 do not cancel out, so a control that took both turns would end up 2
        // notches lower.
        turn(x, y, {3 * kWheelDelta, -5 * kWheelDelta});
        turn(x, y, {kWheelDelta}, vx::gui::kShift);
        turn(x, y, {-2 * kWheelDelta}, 0, true);
        EXPECT_EQ(parameters(), before) << s.what;
        EXPECT_TRUE(vxtest::automations.empty()) << s.what;
        EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{0, 0})) << s.what;
    }
    // Gives a late repaint time to show before the whole picture is compared.
    h.run(300);
    EXPECT_EQ(h.area(0, 0, CEditorHarness::kWidth, CEditorHarness::kHeight), picture);
    EXPECT_EQ(h.engine().sequencer.lowestNote(), lowest);
}

TEST_F(Wheel, APanelSmallerThanItsPictureScrollsButKnobsStillTurn) {
    h.editor().resize(600, 400);
    h.run(100);
    // 600 by 400 is less than the panel's 784 by 546 both ways, so both bars are needed for the
    // scrolling below.
    ASSERT_TRUE(surface().verticalBar() && surface().horizontalBar());
    // Over a knob the knob turns and the panel stays.
    CKnob& knob = c.synthDecayKnob;
    h.plugin->setParameter(2, 0.5f);
    turn(knob.x() + 14, knob.y() + 15, {kWheelDelta});
    EXPECT_FLOAT_EQ(knob.get(), 0.51f);
    EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{0, 0}));
    // Over the bare panel three lines a notch: down, then sideways with Shift.
    const vx::gui::CPoint bare = bareSpot(586, 386);
    const vx::gui::CPoint line = surface().lineSize();
    turn(bare.x, bare.y, {-2 * kWheelDelta});
    // Turning down raises the scroll position: 2 notches of 3 lines, so 60 pixels if a line were
    // 10 high.
    EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{0, 2 * 3 * line.y}));
    const vx::gui::CPoint spot = bareSpot(586, 386); // the panel moved under the pointer
    turn(spot.x, spot.y, {-kWheelDelta}, vx::gui::kShift);
    // Shift sends the same notch sideways, and the vertical position already reached is kept.
    EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{3 * line.x, 2 * 3 * line.y}));
    turn(spot.x, spot.y, {100 * kWheelDelta});
    // A hundred notches up stop at 0 and leave the sideways position alone.
    EXPECT_EQ(surface().scrollPosition(), (vx::gui::CPoint{3 * line.x, 0}));
    turn(spot.x, spot.y, {-100 * kWheelDelta});
    EXPECT_EQ(surface().scrollPosition().y, surface().scrollLimit().y);
    // The single report is the knob's notch at the start; setting the parameter from the host
    // added none.
    EXPECT_EQ(reported(2).size(), 1u) << "scrolling is no change of value";
}

} // namespace
