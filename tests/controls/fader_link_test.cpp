// The master-volume link: the faders move together without oscillating.
#include "controls/fader.h"
#include "controls/fader_link.h"

#include <gtest/gtest.h>

namespace {

// Counts sets so that an echo between the faders would show.
class CCountedFader : public CFader {
public:
    // A virtual call is counted and passed on to the base; a qualified call to CFader::set goes
    // past the counter.
    void set(float v) override {
        ++sets;
        CFader::set(v);
    }
    int sets = 0;
};

struct LinkRig {
    // The link is declared before the faders, so it is destroyed after them and the pointer they
    // hold stays valid.
    CFaderLink link;
    CCountedFader left, right;
    LinkRig(float l, float r, bool linked = true) {
        left.initialise(151, 54, 110, l, CFader::kLargeThumb, &link, CFaderLink::kLeft, nullptr);
        right.initialise(170, 54, 110, r, CFader::kLargeThumb, &link, CFaderLink::kRight, nullptr);
        // Binding follows both initialise calls, so the start positions are in place before the
        // link can move a fader.
        link.bind(&left, &right);
        link.input(CFaderLink::kLinked, linked ? 1.0f : 0.0f);
    }
    // The left fader as a drag moves it.
    void moveLeft(float v) {
        // The qualified call keeps this move out of the count, and both counts are then cleared.
        left.CFader::set(v);
        left.sets = 0;
        right.sets = 0;
    }
};

struct LinkCase {
    float left, right, moveTo, rightAfter;
};

TEST(FaderLink, TheOtherFaderFollowsByTheSameAmountClampedToOne) {
    // A move from 0.5 to 0.7 adds 0.2: 0.4 becomes 0.6, while 0.9 would become 1.1 and stops at 1.
    const LinkCase cases[] = {{0.5f, 0.4f, 0.7f, 0.6f}, {0.5f, 0.9f, 0.7f, 1.0f}, {0.5f, 0.5f, 0.0f, 0.0f}};
    for (const LinkCase& c : cases) {
        LinkRig rig(c.left, c.right);
        rig.moveLeft(c.moveTo);
        EXPECT_FLOAT_EQ(rig.right.get(), c.rightAfter) << c.left << " -> " << c.moveTo;
    }
}

TEST(FaderLink, MovingBackUndoesTheClampedPartOnly) {
    LinkRig rig(0.5f, 0.9f);
    rig.moveLeft(0.7f);
    EXPECT_EQ(rig.right.get(), 1.0f);
    rig.moveLeft(0.5f);
    // The way back takes 0.2 from the clamped 1.0, giving 0.8 and not the 0.9 it began with.
    EXPECT_FLOAT_EQ(rig.right.get(), 0.8f);
}

TEST(FaderLink, OneMoveSetsTheOtherFaderOnceAndNeverComesBack) {
    LinkRig rig(0.5f, 0.4f);
    rig.left.CFader::set(0.7f);
    EXPECT_EQ(rig.right.sets, 1);
    EXPECT_EQ(rig.left.sets, 0);
    EXPECT_FLOAT_EQ(rig.left.get(), 0.7f);
}

TEST(FaderLink, UnlinkedFadersMoveAlone) {
    LinkRig rig(0.5f, 0.4f, false);
    rig.moveLeft(0.7f);
    EXPECT_EQ(rig.right.get(), 0.4f);
    rig.link.input(CFaderLink::kLinked, 1.0f);
    rig.right.CFader::set(0.5f);
    // Linking again keeps the gap of that moment: right goes up 0.1, so left goes from 0.7 to 0.8.
    EXPECT_FLOAT_EQ(rig.left.get(), 0.8f);
}

TEST(FaderLink, ALinkSwitchValueDecides) {
    std::atomic<float> padlock{0.0f};
    LinkRig rig(0.5f, 0.4f);
    // With a switch value bound, it decides in place of the kLinked input, which the rig set to 1.
    // It is read at the time of a move, so changing it needs no new bind.
    rig.link.bind(&rig.left, &rig.right, &padlock);
    rig.moveLeft(0.7f);
    EXPECT_EQ(rig.right.get(), 0.4f);
    padlock = 1.0f;
    rig.moveLeft(0.6f);
    EXPECT_FLOAT_EQ(rig.right.get(), 0.3f);
}

} // namespace
