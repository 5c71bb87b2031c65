// MIDI learn through the plug-in: a controller moves the control linked to
// it, and moves to another control when that one learns it.
#include "controls/knob.h"
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxtest::EventList;

using vxtest::quietHost;

// Keeps only values sent to input 2, the number both knobs are initialised with, so a knob that
// moves without telling its listener is noticed.
struct Module : CListener {
    std::vector<float> got;
    float input(int n, float v) override {
        if (n == 2) got.push_back(v);
        return 0.0f;
    }
};

class LearnMidi : public ::testing::Test {
protected:
    CVstPlugin plugin{quietHost};
    CEngine& engine = plugin.getEngine();
    Module module;
    CKnob first, second;
    std::vector<float> left = std::vector<float>(32), right = std::vector<float>(32);

    void SetUp() override {
        first.initialise(10, 10, 0.5f, 0, &module, 2, &engine);
        second.initialise(50, 10, 0.5f, 0, &module, 2, &engine);
    }
    void TearDown() override {
        // The knobs are declared after the plug-in and so are destroyed before it; unlinking here
        // keeps the engine's map from holding pointers to them in between.
        engine.learnMap.unlink(&first);
        engine.learnMap.unlink(&second);
    }
    // The event sits on frame 0 of a 32-frame block, so it takes effect at sample 1 and the result
    // can be checked as soon as this returns. The list lives until the block is done.
    void controller(int number, int value) {
        EventList list;
        list.controller(0, number, value);
        plugin.processEvents(list.events());
        float* outs[2] = {left.data(), right.data()};
        plugin.processReplacing(nullptr, outs, 32);
    }
};

TEST_F(LearnMidi, ALearnedControllerMovesItsKnobByValueOver127) {
    first.rightButtonDown(false);
    // Value 90 would put the knob at about 0.709, so the unchanged 0.5 below shows that this
    // message was used up by the learning.
    controller(20, 90); // the message that makes the link moves nothing
    EXPECT_EQ(first.learnedController.load(), 20);
    EXPECT_FLOAT_EQ(first.get(), 0.5f);
    controller(20, 64);
    EXPECT_FLOAT_EQ(first.get(), 64 * 0.007874016f);
    ASSERT_FALSE(module.got.empty());
    EXPECT_FLOAT_EQ(module.got.back(), 64 * 0.007874016f);
    controller(20, 127);
    EXPECT_FLOAT_EQ(first.get(), 127 * 0.007874016f);
    controller(21, 0); // not linked: nothing moves
    EXPECT_FLOAT_EQ(first.get(), 127 * 0.007874016f);
    EXPECT_FLOAT_EQ(second.get(), 0.5f);
}

TEST_F(LearnMidi, RelearningTheControllerOnAnotherKnobTakesItFromTheFirst) {
    // The first knob is linked by value 0 and moved by value 10, to about 0.079. It must keep that
    // position after losing the controller, while value 30 moves only the second knob.
    first.rightButtonDown(false);
    controller(20, 0);
    controller(20, 10);
    second.rightButtonDown(false);
    controller(20, 100);
    EXPECT_EQ(first.learnedController.load(), -1);
    EXPECT_EQ(second.learnedController.load(), 20);
    controller(20, 30);
    EXPECT_FLOAT_EQ(first.get(), 10 * 0.007874016f);
    EXPECT_FLOAT_EQ(second.get(), 30 * 0.007874016f);
}

TEST_F(LearnMidi, ThePedalAndController126AreNeverLearned) {
    first.rightButtonDown(false);
    controller(64, 127);
    controller(126, 0);
    EXPECT_EQ(first.learnedController.load(), -1);
    // Still armed: neither message used up the request, and the pedal message did its ordinary
    // work as well.
    EXPECT_TRUE(engine.learnMap.armed());
    EXPECT_TRUE(engine.sustainPedalDown.load());
}

} // namespace
