// MIDI learn: arming, the armed and unarmed walks, unlinking, appending.
#include "controls/knob.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct LearnRig {
    CFakeOwner owner;
    CSink sinkA, sinkB;
    CKnob a, b;
    LearnRig() {
        a.initialise(0, 0, 0.0f, 0, &sinkA, 1, &owner);
        b.initialise(40, 0, 0.0f, 0, &sinkB, 1, &owner);
    }
    CMidiLearnMap& map() { return owner.map; }
};

TEST(MidiLearn, ARightClickedKnobFollowsTheNextControllerAsValueOver127) {
    LearnRig rig;
    rig.a.rightButtonDown(false);
    EXPECT_TRUE(rig.map().armed());
    rig.map().controller(20, 64);
    EXPECT_FALSE(rig.map().armed());
    EXPECT_EQ(rig.a.learnedController.load(), 20);
    // Learning moves nothing; the next message does.
    EXPECT_EQ(rig.a.get(), 0.0f);
    rig.map().controller(20, 64);
    EXPECT_EQ(rig.a.get(), 64.0f * 0.007874016f);
    rig.map().controller(20, 127);
    EXPECT_NEAR(rig.a.get(), 1.0f, 1e-6f);
    rig.map().controller(21, 0);
    EXPECT_NEAR(rig.a.get(), 1.0f, 1e-6f);
}

TEST(MidiLearn, LearningTheSameControllerOnASecondKnobTakesItFromTheFirst) {
    LearnRig rig;
    rig.a.rightButtonDown(false);
    rig.map().controller(20, 0);
    rig.b.rightButtonDown(false);
    rig.map().controller(20, 0);
    EXPECT_EQ(rig.a.learnedController.load(), -1);
    EXPECT_EQ(rig.b.learnedController.load(), 20);
    ASSERT_EQ(rig.map().linkCount(), 1);
    EXPECT_EQ(rig.map().link(0).listener, &rig.b);
    rig.map().controller(20, 127);
    EXPECT_EQ(rig.a.get(), 0.0f);
    EXPECT_NEAR(rig.b.get(), 1.0f, 1e-6f);
}

TEST(MidiLearn, ReLearningAKnobMovesItsOwnLinkToTheNewController) {
    LearnRig rig;
    rig.map().append(&rig.b, 1, 7);
    rig.map().append(&rig.a, 1, 5);
    rig.a.rightButtonDown(false);
    rig.map().controller(9, 0);
    ASSERT_EQ(rig.map().linkCount(), 2);
    EXPECT_EQ(rig.map().link(1).listener, &rig.a);
    EXPECT_EQ(rig.map().link(1).controller, 9);
    EXPECT_EQ(rig.a.learnedController.load(), 9);
    EXPECT_EQ(rig.map().link(0).controller, 7);
}

TEST(MidiLearn, AppendKeepsOtherLinksAndOnlyTheFirstMatchIsServed) {
    LearnRig rig;
    EXPECT_TRUE(rig.map().append(&rig.a, 1, 3));
    EXPECT_TRUE(rig.map().append(&rig.b, 1, 3));
    EXPECT_FALSE(rig.map().append(&rig.a, 1, 3));
    EXPECT_FALSE(rig.map().append(&rig.a, 1, -1));
    EXPECT_FALSE(rig.map().append(&rig.a, 1, 128));
    EXPECT_EQ(rig.map().linkCount(), 2);
    rig.map().controller(3, 127);
    EXPECT_NEAR(rig.a.get(), 1.0f, 1e-6f);
    EXPECT_EQ(rig.b.get(), 0.0f);
    // Unlinking the first lets the second take the controller.
    rig.a.rightButtonDown(true);
    EXPECT_EQ(rig.a.learnedController.load(), -1);
    rig.map().controller(3, 127);
    EXPECT_NEAR(rig.b.get(), 1.0f, 1e-6f);
}

TEST(MidiLearn, LinksSurvivePatternRecalls) {
    LearnRig rig;
    rig.map().append(&rig.a, 1, 11);
    rig.a.learnedController = 11;
    rig.a.morphEnabled = false;
    CSnapshot* old = rig.a.capture();
    rig.a.apply(new CControlSnapshot(0.3f));
    rig.a.release(old);
    EXPECT_EQ(rig.a.learnedController.load(), 11);
    rig.map().controller(11, 0);
    EXPECT_EQ(rig.a.get(), 0.0f);
}

TEST(MidiLearn, TheLinkListIsBounded) {
    CMidiLearnMap map;
    CListener l;
    int added = 0;
    for (int input = 1; input <= 20; ++input)
        for (int c = 0; c < 128; ++c) added += map.append(&l, input, c) ? 1 : 0;
    EXPECT_EQ(added, CMidiLearnMap::kCapacity);
    EXPECT_EQ(map.linkCount(), CMidiLearnMap::kCapacity);
    map.unlink(&l);
    EXPECT_EQ(map.linkCount(), 0);
}

// A learn on the audio thread is served at once, before the interface side
// next touches the map: the knob's old controller no longer reaches it, the
// new one does, and the knob that held the new one loses it.
TEST(MidiLearn, ALearnIsServedOnTheAudioSideBeforeTheInterfaceFoldsItIn) {
    LearnRig rig;
    rig.map().append(&rig.b, 1, 9);
    rig.map().append(&rig.a, 1, 7);
    rig.a.rightButtonDown(false);
    rig.map().controller(9, 0);
    EXPECT_EQ(rig.b.learnedController.load(), -1);
    rig.map().controller(7, 127);
    EXPECT_EQ(rig.a.get(), 0.0f) << "the old controller is gone";
    rig.map().controller(9, 127);
    EXPECT_NEAR(rig.a.get(), 1.0f, 1e-6f);
    EXPECT_EQ(rig.b.get(), 0.0f);
    // Folded in: the same list as a learn has always left.
    ASSERT_EQ(rig.map().linkCount(), 1);
    EXPECT_EQ(rig.map().link(0).listener, &rig.a);
    EXPECT_EQ(rig.map().link(0).controller, 9);
}

// With every link taken, a learn of a new knob takes the place its
// controller's old link leaves, and links nothing when there is none.
TEST(MidiLearn, ALearnIntoAFullListNeedsAPlaceFreedByTheController) {
    LearnRig rig;
    rig.map().append(&rig.b, 1, 3);
    for (int i = 1; i < CMidiLearnMap::kCapacity; ++i)
        ASSERT_TRUE(rig.map().append(&rig.b, 1 + i / 100, 10 + i % 100));
    rig.map().arm(&rig.a, 1);
    rig.map().controller(120, 0);
    EXPECT_EQ(rig.a.learnedController.load(), -1) << "no place for a new link";
    rig.map().controller(120, 127);
    EXPECT_EQ(rig.a.get(), 0.0f);
    EXPECT_EQ(rig.map().linkCount(), CMidiLearnMap::kCapacity);

    rig.map().arm(&rig.a, 1);
    rig.map().controller(3, 0);
    EXPECT_EQ(rig.a.learnedController.load(), 3);
    rig.map().controller(3, 127);
    EXPECT_NEAR(rig.a.get(), 1.0f, 1e-6f);
    EXPECT_EQ(rig.map().linkCount(), CMidiLearnMap::kCapacity);
    EXPECT_EQ(rig.map().link(CMidiLearnMap::kCapacity - 1).listener, &rig.a);
}

// The audio thread walks while the user-interface thread edits; nothing
// may be lost or torn (run under ThreadSanitizer in CI).
TEST(MidiLearn, EditsAndWalksOnTwoThreadsStayConsistent) {
    LearnRig rig;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int v = 0;
        while (!stop.load()) rig.map().controller(4, v++ & 127);
    });
    for (int i = 0; i < 2000; ++i) {
        rig.map().append(&rig.a, 1, 4);
        rig.map().unlink(&rig.a);
    }
    rig.map().append(&rig.b, 1, 4);
    stop = true;
    audio.join();
    EXPECT_EQ(rig.map().linkCount(), 1);
    EXPECT_EQ(rig.map().link(0).listener, &rig.b);
}

// Edits of other links never cost the audio side a message.
TEST(MidiLearn, NoControllerMessageIsDroppedWhileTheInterfaceEdits) {
    struct Counter : CListener {
        std::atomic<int> calls{0};
        float input(int, float) override {
            calls.fetch_add(1, std::memory_order_relaxed);
            return 0.0f;
        }
    } counter;
    LearnRig rig;
    rig.map().append(&counter, 1, 5);
    constexpr int kMessages = 200000;
    std::atomic<bool> started{false};
    std::thread audio([&] {
        started = true;
        for (int i = 0; i < kMessages; ++i) rig.map().controller(5, i & 127);
    });
    while (!started.load()) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
        rig.map().append(&rig.a, 1, 6);
        rig.map().unlink(&rig.a);
    }
    audio.join();
    EXPECT_EQ(counter.calls.load(), kMessages);
}

} // namespace
