// The panel played with the mouse through the host's window: drags, clicks,
// holds, double clicks and the MIDI-learn gesture reach the models and the
// host exactly as a musician's hand would.
#include "editor_harness.h"

#include "engine/engine.h"
#include "samples/sample_slot.h"
#include "tests/midi/midi_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using vx::gui::kVxLeftDown;
using vx::gui::kVxLeftUp;
using vx::gui::kVxMouseMove;
using vx::gui::kVxRightDown;
using vxtest::CEditorHarness;

constexpr std::int32_t kDecay = 2;
constexpr std::int32_t kGlide = 3;
constexpr std::int32_t kDelaySync = 44;
constexpr std::int32_t kMasterLeft = 47;
constexpr std::int32_t kMasterRight = 48;

// editor_test.cpp gets every suite of this program past the splash. Every
// gesture runs at 100, 150 and 200 %: its pixel measures are panel pixels.
class Gestures : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        h.openPanel();
        h.run(200);
        vxtest::automations.clear();
    }
    // Reports of one parameter since the test began.
    std::vector<float> reported(std::int32_t index) const {
        std::vector<float> out;
        for (const auto& [i, v] : vxtest::automations)
            if (i == index) out.push_back(v);
        return out;
    }
    void controller(int number, int value) {
        vxtest::EventList list;
        list.controller(0, number, value);
        h.plugin->processEvents(list.events());
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        h.plugin->processReplacing(nullptr, outs, 64);
    }
    CEditorHarness h{GetParam()};
    CEngineControls& c = h.engine().controls;
};

TEST_P(Gestures, AKnobDraggedThirtyPixelsUpFromHalfwayReachesPointEightReportingEachChange) {
    const int x = c.synthDecayKnob.x() + 14, y = c.synthDecayKnob.y() + 15;
    h.event(kVxLeftDown, x, y);
    for (int up = 10; up <= 30; up += 10) h.event(kVxMouseMove, x + 3, y - up);
    h.event(kVxLeftUp, x + 3, y - 30);
    h.idle(20);
    EXPECT_NEAR(h.plugin->getParameter(kDecay), 0.8f, 1e-6f);
    const std::vector<float> sent = reported(kDecay);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[0], 0.6f, 1e-6f);
    EXPECT_NEAR(sent[2], 0.8f, 1e-6f);
    // Dragged beyond the top it stops at 1; the picture follows.
    const std::vector<std::uint32_t> before = h.area(c.synthDecayKnob.x(), c.synthDecayKnob.y(), 29, 30);
    h.run(600); // not a double click
    h.event(kVxLeftDown, x, y);
    h.event(kVxMouseMove, x, y - 80);
    h.event(kVxLeftUp, x, y - 80);
    h.run(100);
    EXPECT_FLOAT_EQ(h.plugin->getParameter(kDecay), 1.0f);
    EXPECT_NE(h.area(c.synthDecayKnob.x(), c.synthDecayKnob.y(), 29, 30), before);
    // A double click brings the default back.
    h.run(600);
    h.click(x, y);
    h.click(x, y);
    EXPECT_FLOAT_EQ(h.plugin->getParameter(kDecay), c.synthDecayKnob.defaultValue());
    ASSERT_FALSE(reported(kDecay).empty());
    EXPECT_FLOAT_EQ(reported(kDecay).back(), c.synthDecayKnob.defaultValue())
        << "told to the host as a drag is";
}

TEST_P(Gestures, AFaderTrackClickDoesNothingAndItsThumbStopsAtTheEnds) {
    CFader& f = c.masterLeftFader;
    const float start = f.get();
    const int thumbTop = f.y() + f.thumbTop();
    const int x = f.x() + f.thumbWidth() / 2;
    h.click(x, f.y() + f.height() - 2); // on the track below the thumb
    h.click(x, thumbTop - 20 > f.y() ? thumbTop - 20 : f.y());
    EXPECT_FLOAT_EQ(f.get(), start);
    EXPECT_TRUE(reported(kMasterLeft).empty());

    const int grab = thumbTop + 5;
    h.event(kVxLeftDown, x, grab);
    h.event(kVxMouseMove, x, grab - 400);
    h.event(kVxLeftUp, x, grab - 400);
    h.idle(20);
    EXPECT_EQ(f.get(), 1.0f);
    const int top = f.y() + f.thumbTop() + 5;
    h.event(kVxLeftDown, x, top);
    h.event(kVxMouseMove, x, top + 400);
    h.event(kVxLeftUp, x, top + 400);
    h.idle(20);
    EXPECT_EQ(f.get(), 0.0f);
    EXPECT_EQ(reported(kMasterLeft).back(), 0.0f);
    // The padlock is on: the right fader went along, and the host was told.
    ASSERT_FALSE(reported(kMasterRight).empty());
    EXPECT_EQ(reported(kMasterRight).back(), h.plugin->getParameter(kMasterRight));
    EXPECT_EQ(h.plugin->getParameter(kMasterRight), 0.0f);
}

TEST_P(Gestures, AMomentaryButtonReleasedOutsideItselfDoesNothing) {
    CImageButton& b = c.randomizeButton;
    std::vector<float> before;
    for (std::int32_t i = 0; i < 50; ++i) before.push_back(h.plugin->getParameter(i));
    h.event(kVxLeftDown, b.x() + 3, b.y() + 3);
    h.event(kVxMouseMove, b.x() + 40, b.y() + 3);
    h.event(kVxLeftUp, b.x() + 40, b.y() + 3);
    h.idle(20);
    EXPECT_FALSE(b.isOn());
    for (std::int32_t i = 0; i < 50; ++i) EXPECT_EQ(h.plugin->getParameter(i), before[std::size_t(i)]) << i;
    // Released inside, it randomizes.
    h.click(b.x() + 3, b.y() + 3);
    int changed = 0;
    for (std::int32_t i = 0; i < 50; ++i)
        changed += h.plugin->getParameter(i) != before[std::size_t(i)] ? 1 : 0;
    EXPECT_GT(changed, 10);
}

TEST_P(Gestures, AHeldAutoRepeatButtonSendsAtThePressAndOnTheSeventhToTenthTicks) {
    const std::string loop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
    CSampleSlot& slot = *h.engine().loops.bank.currentSlot();
    ASSERT_TRUE(slot.loadLoop(loop, "demo_loop.wav"));
    h.engine().syncToHost.store(false);
    h.engine().applySyncMode(false);
    h.run(100);
    const float start = slot.playbackTempo();
    CImageButton& up = c.tempoUpButton;
    h.event(kVxLeftDown, up.x() + 5, up.y() + 5);
    h.idle(0);
    // The timer ticks every 20 ms: ten ticks in a 200 ms hold.
    for (int tick = 0; tick < 10; ++tick) h.idle(20);
    h.event(kVxLeftUp, up.x() + 5, up.y() + 5);
    h.idle(0);
    EXPECT_NEAR(slot.playbackTempo(), start + 0.5f, 1e-3f);
    h.run(200);
    EXPECT_NEAR(slot.playbackTempo(), start + 0.5f, 1e-3f);
}

TEST_P(Gestures, ARightClickThenController20MovesTheKnobUntilAnotherKnobTakesItOver) {
    CKnob& decay = c.synthDecayKnob;
    CKnob& glide = c.synthGlideKnob;
    h.event(kVxRightDown, decay.x() + 10, decay.y() + 10);
    h.idle(20);
    controller(20, 10); // the message that makes the link
    controller(20, 127);
    EXPECT_EQ(decay.learnedController.load(), 20);
    EXPECT_FLOAT_EQ(decay.get(), 127 * 0.007874016f);
    h.event(kVxRightDown, glide.x() + 10, glide.y() + 10);
    h.idle(20);
    controller(20, 0);
    controller(20, 64);
    EXPECT_EQ(decay.learnedController.load(), -1);
    EXPECT_EQ(glide.learnedController.load(), 20);
    EXPECT_FLOAT_EQ(glide.get(), 64 * 0.007874016f);
    EXPECT_FLOAT_EQ(decay.get(), 127 * 0.007874016f);
    // The knob moved by MIDI on the audio side is repainted at the next flush.
    h.run(200);
    EXPECT_EQ(h.engine().redraws.pending(), 0);
    // Ctrl + right click unlinks it.
    h.event(kVxRightDown, glide.x() + 10, glide.y() + 10, vx::gui::kControl);
    h.idle(20);
    EXPECT_EQ(glide.learnedController.load(), -1);
    controller(20, 0);
    EXPECT_FLOAT_EQ(glide.get(), 64 * 0.007874016f);
    EXPECT_TRUE(reported(kGlide).empty());
}

TEST_P(Gestures, AStandAloneSwitchToggledTwiceByADoubleClick) {
    CImageButton& sync = c.delaySyncSwitch;
    const bool on = sync.isOn();
    h.event(kVxLeftDown, sync.x() + 4, sync.y() + 4);
    h.event(kVxLeftUp, sync.x() + 4, sync.y() + 4);
    h.event(kVxLeftDown, sync.x() + 4, sync.y() + 4);
    h.event(kVxLeftUp, sync.x() + 4, sync.y() + 4);
    h.idle(20);
    EXPECT_EQ(sync.isOn(), on);
    const std::vector<float> sent = reported(kDelaySync);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], on ? 0.0f : 1.0f);
    EXPECT_EQ(sent[1], on ? 1.0f : 0.0f);
}

TEST_P(Gestures, ClosingTheEditorDuringADragLeavesNothingHeld) {
    CKnob& decay = c.synthDecayKnob;
    const int x = decay.x() + 14, y = decay.y() + 15;
    h.event(kVxLeftDown, x, y);
    h.event(kVxMouseMove, x, y - 20);
    h.idle(20);
    EXPECT_TRUE(decay.isDragging());
    h.close();
    EXPECT_FALSE(decay.isDragging());
    const float v = decay.get();
    ASSERT_TRUE(h.open());
    h.run(100);
    // A move without a press after reopening changes nothing.
    h.event(kVxMouseMove, x, y - 60);
    h.idle(20);
    EXPECT_EQ(decay.get(), v);
}

INSTANTIATE_TEST_SUITE_P(Zoom, Gestures, ::testing::Values(100, 150, 200),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "At" + std::to_string(i.param);
                         });

} // namespace
