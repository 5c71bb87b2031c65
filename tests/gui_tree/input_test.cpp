/*
 * Sends mouse, key, wheel and file-drag input to the root of a small view tree and compares the
 * log of what each view heard. Input goes to the view under the point, to the one with capture or
 * to the one with focus; keys, wheel turns and drags then climb through the parents until one
 * answers. The order of log lines matters as much as their content. Later tests let handlers
 * destroy views, or the whole tree, while a message is being delivered.
 */
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

TEST(HitTest, DeepestVisibleViewUnderThePoint) {
    // The expected positions follow from the layout in root coordinates: top covers 200 x 150 from
    // the origin, a starts at (10, 10), b, a child of a, at (60, 50), and c, a child of top, at
    // (100, 60).
    Tree t;
    struct Case {
        CPoint p;
        const char* expected;
    };
    const Case cases[] = {
        {{5, 5}, "top"},     {{20, 20}, "a"}, {{70, 60}, "b"}, {{105, 65}, "c"}, // c lies above a and b
        {{120, 50}, "top"}, // inside b's rectangle but outside a: b is clipped away there
        {{199, 149}, "top"}, {{200, 10}, ""}, {{-1, 10}, ""},
    };
    for (const Case& c : cases) {
        const CView* v = t.root.viewAt(c.p);
        // The cast holds because the views in this tree are RecordingViews; a point outside the
        // tree gives null and so an empty name.
        const std::string got = v ? static_cast<const RecordingView*>(v)->name : "";
        EXPECT_EQ(got, c.expected) << pointText(c.p);
    }
    t.b.show(false);
    EXPECT_EQ(t.root.viewAt({70, 60}), &t.a);
    t.a.show(false);
    EXPECT_EQ(t.root.viewAt({70, 60}), &t.top);
}

TEST(Mouse, MessagesComeInTheViewsClientCoordinatesWithTheirFlags) {
    Tree t;
    t.root.mouseDown({70, 60}, false, kLeftButton | kShift, 1000);
    t.root.mouseMove({71, 62}, kLeftButton);
    t.root.mouseUp({72, 63}, false, 0);
    t.root.mouseDown({20, 30}, true, kRightButton | kControl, 2000);
    t.root.mouseUp({20, 30}, true, 0);
    EXPECT_EQ(t.log.lines,
              (Lines{"b down 10,10", "b move 11,12", "b up 12,13", "a right 10,20", "a rightup 10,20"}));
    // lastFlags keeps only the latest message's flags, and the releases came last with 0. The
    // press below checks that flags do arrive.
    EXPECT_EQ(t.b.lastFlags, 0u);
    EXPECT_EQ(t.a.lastFlags, 0u);
    t.root.mouseDown({20, 30}, true, kRightButton | kControl, 3000);
    EXPECT_EQ(t.a.lastFlags, unsigned(kRightButton | kControl));
}

TEST(Mouse, HiddenViewsGetNoMouseMessages) {
    Tree t;
    // Hiding a takes its child b away as well, so a press over b falls through to top.
    t.a.show(false);
    t.root.mouseDown({70, 60}, false, 0, 0);
    EXPECT_EQ(t.log.lines, (Lines{"top down 70,60"}));
}

TEST(Capture, CaptureTakesEveryMouseMessageUntilReleased) {
    Tree t;
    t.a.setCapture();
    EXPECT_TRUE(t.a.hasCapture());
    t.root.mouseMove({190, 5}, 0);
    t.root.mouseUp({0, 0}, false, 0);
    // With capture, points outside the view still go to it: (190, 5) less a's origin of (10, 10)
    // is (180, -5).
    EXPECT_EQ(t.log.lines, (Lines{"a move 180,-5", "a up -10,-10"}));

    t.log.clear();
    t.b.setCapture(); // another view takes it: the old one hears
    EXPECT_EQ(t.log.lines, (Lines{"a capturelost"}));
    t.b.setCapture();     // again: nothing
    t.a.releaseCapture(); // not a's: nothing
    EXPECT_EQ(t.log.lines, (Lines{"a capturelost"}));
    t.b.releaseCapture();
    EXPECT_EQ(t.log.lines, (Lines{"a capturelost", "b capturelost"}));
    EXPECT_EQ(t.root.capture(), nullptr);
    t.root.mouseMove({190, 5}, 0);
    EXPECT_EQ(t.log.lines.back(), "top move 190,5");
}

TEST(Capture, HidingOrDestroyingTheCapturingViewReleasesIt) {
    Tree t;
    t.b.setCapture();
    t.a.show(false); // b's parent
    EXPECT_EQ(t.log.lines, (Lines{"b capturelost"}));
    EXPECT_EQ(t.root.capture(), nullptr);

    t.c.setCapture();
    t.log.clear();
    t.c.destroy(); // a destroyed window hears nothing more
    EXPECT_EQ(t.log.lines, (Lines{"c destroy"}));
    EXPECT_EQ(t.root.capture(), nullptr);
}

TEST(Capture, CancelModeGoesToTheCapturingViewThenReleasesIt) {
    Tree t;
    t.b.setFocus();
    t.b.setCapture();
    t.log.clear();
    t.root.cancelMode();
    EXPECT_EQ(t.log.lines, (Lines{"b cancelmode", "b capturelost"}));
    EXPECT_EQ(t.root.capture(), nullptr);
    // Cancelling ends the capture only; the focus stays where it was.
    EXPECT_EQ(t.root.focus(), &t.b);
    t.root.cancelMode(); // nobody has capture
    EXPECT_EQ(t.log.lines.size(), 2u);
}

TEST(DoubleClick, SecondPressOnTheSameViewSoonAndCloseIsADoubleClick) {
    struct Case {
        const char* what;
        std::uint32_t gapMs;
        CPoint second;
        const char* expected;
    };
    // Both limits are inclusive. Distance is taken on each axis apart: (74, 56) is 4 away on both
    // and still counts, though the straight line is longer than 5.
    const Case cases[] = {
        {"quick and still", 100, {70, 60}, "b double 10,10"},
        {"at the time limit", 500, {70, 60}, "b double 10,10"},
        {"too late", 501, {70, 60}, "b down 10,10"},
        {"four pixels away", 10, {74, 56}, "b double 14,6"},
        {"five pixels away", 10, {75, 60}, "b down 15,10"},
        {"on another view", 10, {105, 65}, "c down 5,5"},
    };
    for (const Case& c : cases) {
        Tree t;
        t.root.mouseDown({70, 60}, false, 0, 0xFFFFFF00u); // across the clock's wrap
        t.root.mouseUp({70, 60}, false, 0);
        // The first press is 256 ms before the clock wraps, so a gap of 500 ends at 244. Only an
        // unsigned difference of the two times still gives 500.
        t.root.mouseDown(c.second, false, 0, 0xFFFFFF00u + c.gapMs);
        EXPECT_EQ(t.log.lines.back(), c.expected) << c.what;
    }
}

TEST(DoubleClick, ThirdPressIsAFirstPressAgain) {
    Tree t;
    // Presses alone decide; no release is sent. The double click uses up the pair, so the press at
    // 200 has nothing to pair with, although it comes just 100 ms after the last.
    for (std::uint32_t ms : {0u, 100u, 200u, 300u}) t.root.mouseDown({20, 20}, false, 0, ms);
    EXPECT_EQ(t.log.lines, (Lines{"a down 10,10", "a double 10,10", "a down 10,10", "a double 10,10"}));
}

TEST(DoubleClick, ARightPressInBetweenBreaksIt) {
    Tree t;
    t.root.mouseDown({20, 20}, false, 0, 0);
    t.root.mouseDown({20, 20}, true, 0, 50);
    t.root.mouseDown({20, 20}, false, 0, 100);
    EXPECT_EQ(t.log.lines, (Lines{"a down 10,10", "a right 10,10", "a down 10,10"}));
}

TEST(Keys, UnhandledKeysGoUpToTheParents) {
    Tree t;
    t.b.keyHook = [](int key) { return key == 'x'; };
    t.a.keyHook = [](int key) { return key == 'y'; };
    t.b.setFocus();
    EXPECT_EQ(t.log.lines, (Lines{"b setfocus"}));
    t.log.clear();
    EXPECT_TRUE(t.root.keyDown('x', 0));
    EXPECT_TRUE(t.root.keyDown('y', kShift));
    EXPECT_EQ(t.a.lastFlags, unsigned(kShift));
    EXPECT_FALSE(t.root.keyDown('z', 0));
    // The log shows key codes: 120 is x, taken by b; 121 is y, passed on by b and taken by a; 122
    // is z, which climbs to top and is left unused.
    EXPECT_EQ(t.log.lines,
              (Lines{"b key 120", "b key 121", "a key 121", "b key 122", "a key 122", "top key 122"}));
}

TEST(Keys, FocusMovesWithKillThenSet) {
    Tree t;
    EXPECT_FALSE(t.root.keyDown('x', 0)); // no focus: nobody gets it
    EXPECT_TRUE(t.log.lines.empty());
    t.a.setFocus();
    t.c.setFocus();
    t.root.setFocus(nullptr);
    // The old view hears of its loss before the new one hears of its gain.
    EXPECT_EQ(t.log.lines, (Lines{"a setfocus", "a killfocus", "c setfocus", "c killfocus"}));
    EXPECT_FALSE(t.c.hasFocus());
}

// What a backend hears: each change of whether the focused view needs the
// system's keyboard, once.
struct KeyboardLog : CKeyboardFollower {
    std::vector<bool> heard;
    void keyboardNeeded(bool needed) override { heard.push_back(needed); }
};

TEST(Keys, TheBackendHearsWhenTheFocusedViewStartsAndStopsNeedingTheKeyboard) {
    KeyboardLog follower; // outlives the tree
    Tree t;
    t.root.setKeyboardFollower(&follower);
    t.a.types = true;
    t.c.types = true;
    t.b.setFocus(); // a view that only takes the host's keys
    EXPECT_FALSE(t.root.keyboardNeeded());
    t.a.setFocus();
    t.c.setFocus(); // from one typing view to another: nothing to tell
    EXPECT_TRUE(t.root.keyboardNeeded());
    t.b.setFocus();
    t.c.setFocus();
    t.root.setFocus(nullptr);
    t.a.setFocus();
    t.a.destroy(); // with its typing view, b goes too
    // In order: a gains focus, true; c follows, nothing; b, false; c, true; no focus, false; a,
    // true; a is destroyed, false. The first focus on b brings no call, as nothing was needed
    // before.
    EXPECT_EQ(follower.heard, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(t.root.keyboardNeeded());
}

TEST(Keys, ATypingViewLeavingTheRootGivesTheKeyboardBack) {
    KeyboardLog follower; // outlives the tree
    Tree t;
    t.root.setKeyboardFollower(&follower);
    t.top.types = true;
    t.top.setFocus();
    // Declared after the tree, so the new top view is destroyed while the root still exists.
    CallLog other;
    RecordingView elsewhere{"elsewhere", other};
    elsewhere.create(nullptr, {0, 0, 200, 150});
    // The focused view leaves with the old top, so the need for the keyboard ends without any call
    // to setFocus().
    t.root.setTop(&elsewhere);
    EXPECT_EQ(follower.heard, (std::vector<bool>{true, false}));
}

TEST(Keys, AKeyHandlerThatDestroysItsViewEndsTheKey) {
    Tree t;
    t.b.keyHook = [&](int) {
        t.b.destroy();
        // False would normally send the key on to a, but the view that was asked no longer exists,
        // so the climb stops.
        return false;
    };
    t.b.setFocus();
    EXPECT_FALSE(t.root.keyDown('q', 0));
    EXPECT_EQ(t.log.starting("a key").size(), 0u);
    EXPECT_EQ(t.root.focus(), nullptr);
}

TEST(Wheel, NotchesGoToTheViewUnderThePointerAndUpItsParentsInTheirCoordinates) {
    Tree t;
    t.a.wheelHook = [](int) { return true; };
    EXPECT_TRUE(t.root.mouseWheel({70, 60}, 2 * kWheelDelta, false, kShift));
    // Each view gets the same point in its own coordinates: (70, 60) is 10,10 in b and 60,50 in a.
    EXPECT_EQ(t.log.lines, (Lines{"b wheel 2 10,10", "a wheel 2 60,50"}));
    EXPECT_EQ(t.a.lastFlags, unsigned(kShift));
    t.log.clear();
    // Nobody takes a tilt: it reaches the top and is reported unused.
    t.a.wheelHook = nullptr;
    EXPECT_FALSE(t.root.mouseWheel({105, 65}, -kWheelDelta, true, 0));
    // The parent of c is top, so a is not asked even though it also lies under the point.
    EXPECT_EQ(t.log.lines, (Lines{"c hwheel -1 5,5", "top hwheel -1 105,65"}));
    // Focus plays no part: the view under the pointer has it.
    t.log.clear();
    t.c.setFocus();
    t.log.clear();
    t.root.mouseWheel({20, 20}, kWheelDelta, false, 0);
    EXPECT_EQ(t.log.lines.front(), "a wheel 1 10,10");
}

TEST(Drag, FilesGoUpFromTheViewUnderThePointerToTheFirstThatAnswers) {
    Tree t;
    const std::vector<std::string> files{"/a.wav", "/b.wav"};
    t.a.dragAnswer = DropAnswer::kAccept;
    EXPECT_TRUE(t.root.dragOver({70, 60}, files));
    EXPECT_EQ(t.log.lines, (Lines{"b dragover 10,10 2", "a dragover 60,50 2"}));
    t.log.clear();
    // Over c, which refuses: a hears that the files left it.
    t.c.dragAnswer = DropAnswer::kRefuse;
    // A refusal is an answer too: top is not asked, and c becomes the view that will hear when the
    // files move on.
    EXPECT_FALSE(t.root.dragOver({150, 130}, files));
    EXPECT_EQ(t.log.lines, (Lines{"c dragover 50,70 2", "a dragleave"}));
    t.log.clear();
    // Nobody answers at the top: refused, and c's drag ends.
    t.c.dragAnswer = DropAnswer::kPass;
    EXPECT_FALSE(t.root.dragOver({190, 5}, files));
    EXPECT_EQ(t.log.lines, (Lines{"top dragover 190,5 2", "c dragleave"}));
    t.log.clear();
    t.root.dragLeave();
    EXPECT_TRUE(t.log.lines.empty()) << "nobody answered the last move";
}

TEST(Drag, ADropEndsTheDragThenGoesToTheViewThatAccepts) {
    Tree t;
    const std::vector<std::string> files{"/a.wav"};
    t.a.dragAnswer = DropAnswer::kAccept;
    t.root.dragOver({20, 20}, files);
    t.log.clear();
    EXPECT_TRUE(t.root.drop({30, 25}, files));
    // The drop asks again at its own point, since the files may have moved, and that answer
    // decides. The drag is closed before the files are handed over.
    EXPECT_EQ(t.log.lines, (Lines{"a dragover 20,15 1", "a dragleave", "a drop 20,15 1"}));
    t.log.clear();
    t.a.dropHook = [] { return false; };
    EXPECT_FALSE(t.root.drop({30, 25}, files)) << "the view did not take them";
    t.log.clear();
    // A refusing view gets no drop.
    t.a.dragAnswer = DropAnswer::kRefuse;
    EXPECT_FALSE(t.root.drop({30, 25}, files));
    EXPECT_EQ(t.log.lines, (Lines{"a dragover 20,15 1", "a dragleave"}));
    t.log.clear();
    // The drop has already ended the drag, so no view is told a second time.
    t.root.dragLeave();
    EXPECT_TRUE(t.log.lines.empty());
}

TEST(Drag, AViewDestroyedDuringTheDragHearsNothingMore) {
    Tree t;
    t.b.dragAnswer = DropAnswer::kAccept;
    EXPECT_TRUE(t.root.dragOver({70, 60}, {"/a.wav"}));
    // The view that had accepted is b, which goes with its parent, so the drag must forget it.
    t.a.destroy();
    t.log.clear();
    t.root.dragLeave();
    EXPECT_TRUE(t.log.lines.empty());
    EXPECT_FALSE(t.root.dragOver({70, 60}, {"/a.wav"})) << "the top passes: nobody takes them";
}

TEST(Wheel, PartsOfANotchAddUpPerAxisAndATurnBackStartsAfresh) {
    struct Turn {
        int delta;
        bool horizontal;
    };
    struct Case {
        const char* what;
        std::vector<Turn> turns;
        Lines expected;
    };
    // A notch is 120. In the third case 130 gives one and leaves 10, which 110 completes to a
    // second; -100 twice gives one and leaves -80. The smallest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {"three thirds", {{40, false}, {40, false}, {40, false}}, {"a wheel 1 10,10"}},
        {"two notches at once", {{240, false}}, {"a wheel 2 10,10"}},
        {"a notch and a bit, then the rest",
         {{130, false}, {110, false}},
         {"a wheel 1 10,10", "a wheel 1 10,10"}},
        {"half, back, half", {{60, false}, {-60, false}, {60, false}}, {}},
        {"down in parts", {{-100, false}, {-100, false}}, {"a wheel -1 10,10"}},
        {"the axes add up apart", {{60, false}, {60, true}, {60, false}}, {"a wheel 1 10,10"}},
        {"a huge turn is a hundred notches", {{2147483647, false}}, {"a wheel 100 10,10"}},
        {"and so the other way", {{-2147483647 - 1, true}}, {"a hwheel -100 10,10"}},
    };
    for (const Case& c : cases) {
        // Parts of a notch carry over from call to call, so each case needs a new tree.
        Tree t;
        t.a.wheelHook = [](int) { return true; };
        for (const Turn& turn : c.turns) t.root.mouseWheel({20, 20}, turn.delta, turn.horizontal, 0);
        EXPECT_EQ(t.log.lines, c.expected) << c.what;
    }
}

TEST(Wheel, NothingTurnsDuringADragAndHiddenViewsAreSkipped) {
    Tree t;
    t.b.setCapture();
    t.log.clear();
    // While a view has capture the wheel is ignored altogether; even the capturing view hears
    // nothing.
    EXPECT_FALSE(t.root.mouseWheel({70, 60}, kWheelDelta, false, 0));
    EXPECT_TRUE(t.log.lines.empty());
    t.b.releaseCapture();
    t.b.show(false);
    t.log.clear();
    t.root.mouseWheel({70, 60}, kWheelDelta, false, 0);
    EXPECT_EQ(t.log.lines.front(), "a wheel 1 60,50");
    t.log.clear();
    EXPECT_FALSE(t.root.mouseWheel({250, 10}, kWheelDelta, false, 0)); // outside the frame
    EXPECT_TRUE(t.log.lines.empty());
}

TEST(Wheel, AHandlerThatDestroysItsViewEndsTheTurn) {
    Tree t;
    t.b.wheelHook = [&](int) {
        t.b.destroy();
        return false;
    };
    // As with keys, b's false does not send the turn on to a once b is gone.
    EXPECT_FALSE(t.root.mouseWheel({70, 60}, kWheelDelta, false, 0));
    EXPECT_TRUE(t.log.starting("a wheel").empty());
}

TEST(Dispatch, AMouseHandlerMayDestroyTheWholeTree) {
    Tree t;
    t.b.mouseHook = [&] { t.top.destroy(); };
    t.b.setFocus();
    // The press is still being delivered when its view and all the parents disappear, so the root
    // must not touch them on the way back.
    t.root.mouseDown({70, 60}, false, 0, 10);
    EXPECT_EQ(t.log.starting("b down").size(), 1u);
    // Destroying top takes c along, although the press never concerned it, and does so once.
    EXPECT_EQ(t.log.starting("c destroy").size(), 1u);
    EXPECT_EQ(t.root.top(), nullptr);
    EXPECT_EQ(t.root.focus(), nullptr);
    EXPECT_EQ(t.root.viewAt({70, 60}), nullptr);
    // The tree is gone; input and painting go nowhere.
    t.root.mouseDown({70, 60}, false, 0, 20);
    t.root.mouseUp({70, 60}, false, 0);
    EXPECT_FALSE(t.root.keyDown('x', 0));
    t.root.paint();
    EXPECT_FALSE(t.top.exists());
}

TEST(Dispatch, AMouseHandlerMayDestroyItsOwnViewWhileHoldingCapture) {
    Tree t;
    t.c.mouseHook = [&] {
        // Capture is taken just before the view goes; if it were not released, the next press
        // would be sent to a destroyed view.
        t.c.setCapture();
        t.c.destroy();
    };
    t.root.mouseDown({150, 100}, false, 0, 0);
    EXPECT_EQ(t.root.capture(), nullptr);
    t.root.mouseDown({150, 100}, false, 0, 50); // would have been a double click on c
    EXPECT_EQ(t.log.lines.back(), "top down 150,100");
}

} // namespace
