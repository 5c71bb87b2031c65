/*
 * Checks what creating, moving and destroying windows does to parent links, focus, capture and
 * timers. Most tests start from Tree, where top holds a and c and a holds b, change it, then
 * compare the log and the state of the root. A view object and its window have separate lives:
 * destroy ends the window and leaves the object ready for another create, while deleting the
 * object also ends its window.
 */
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

TEST(Tree, DestroyClearsEverythingAndTellsTheDeepestFirst) {
    Tree t;
    t.b.setCapture();
    t.a.setFocus();
    t.c.setTimer(1, 10);
    t.log.clear();
    t.top.destroy();
    // Children come before their parent and older siblings before younger ones. b held the
    // capture, yet gets no capturelost line here, unlike in a move to another root.
    EXPECT_EQ(t.log.lines, (Lines{"b destroy", "a destroy", "c destroy", "top destroy"}));
    EXPECT_EQ(t.root.capture(), nullptr);
    EXPECT_EQ(t.root.focus(), nullptr);
    EXPECT_EQ(t.root.nextTimerIn(0), -1);
    EXPECT_EQ(t.root.top(), nullptr);
    for (const RecordingView* v : {&t.top, &t.a, &t.b, &t.c}) {
        EXPECT_FALSE(v->exists()) << v->name;
        EXPECT_EQ(v->parent(), nullptr) << v->name;
        EXPECT_TRUE(v->children().empty()) << v->name;
    }
    t.top.destroy(); // again: nothing
    EXPECT_EQ(t.log.lines.size(), 4u);
}

TEST(Tree, AWindowCanBeCreatedAgainAfterItWasDestroyed) {
    Tree t;
    t.a.destroy();
    // Destroying a took b's window with it, so b is free to be created, but not under a parent
    // without a window.
    EXPECT_FALSE(t.b.create(&t.a, {0, 0, 5, 5})); // the parent is gone
    EXPECT_TRUE(t.a.create(&t.top, {0, 0, 20, 20}));
    EXPECT_FALSE(t.a.create(&t.top, {0, 0, 20, 20})); // it exists
    EXPECT_TRUE(t.b.create(&t.a, {0, 0, 5, 5}));
    // A new child goes to the end of the list, and the last one is topmost.
    EXPECT_EQ(t.top.children(), (std::vector<CView*>{&t.c, &t.a})); // on top of c now
    EXPECT_EQ(t.root.viewAt({2, 2}), &t.b);
}

TEST(Tree, DeletingAViewObjectDestroysItsWindow) {
    Tree t;
    auto extra = std::make_unique<RecordingView>("extra", t.log);
    extra->create(&t.a, {0, 0, 10, 10});
    RecordingView below("below", t.log);
    // This object sits on the stack, so it outlives extra and can be asked afterwards whether its
    // window is gone.
    below.create(extra.get(), {0, 0, 5, 5});
    extra->setFocus();
    extra->setTimer(1, 5);
    t.log.clear();
    extra.reset();
    EXPECT_EQ(t.log.lines, (Lines{"below destroy", "extra destroy"}));
    EXPECT_EQ(t.a.children(), (std::vector<CView*>{&t.b}));
    EXPECT_EQ(t.root.focus(), nullptr);
    EXPECT_EQ(t.root.nextTimerIn(0), -1);
    EXPECT_FALSE(below.exists());
}

TEST(Tree, AnOnDestroyHandlerMayDeleteViewsStillWaitingForTheirOwn) {
    Tree t;
    auto later = std::make_unique<RecordingView>("later", t.log);
    later->create(&t.top, {0, 0, 10, 10});
    // a's onDestroy comes before later's (a is older); it deletes later.
    t.a.destroyHook = [&] { later.reset(); };
    t.log.clear();
    t.top.destroy();
    // later has no line because its object was gone before its turn, and the walk still reaches c
    // and top.
    EXPECT_EQ(t.log.lines, (Lines{"b destroy", "a destroy", "c destroy", "top destroy"}));
    EXPECT_EQ(later, nullptr);
}

TEST(Tree, SetParentRefusesLoopsAndKeepsTheRectangle) {
    Tree t;
    EXPECT_FALSE(t.a.setParent(&t.b));
    EXPECT_FALSE(t.a.setParent(&t.a));
    EXPECT_TRUE(t.b.setParent(&t.c));
    EXPECT_EQ(t.b.parent(), &t.c);
    EXPECT_TRUE(t.a.children().empty());
    // The kept rectangle is relative to the parent, so b's place in the frame now follows c's
    // corner.
    EXPECT_EQ(t.b.frameOrigin(), (CPoint{150, 100}));
    EXPECT_EQ(t.b.frameVisibleRect(), (CRect{150, 100, 180, 140}));
}

TEST(Tree, ATopViewMovesToAnotherRootWithItsTimers) {
    Tree t;
    t.root.setClock(1000);
    t.b.setTimer(4, 100); // 100 ms left
    t.b.setCapture();
    t.log.clear();
    CWindowRoot other(300, 200);
    // The two clocks differ on purpose: a timer moves with its remaining time, not its due time.
    // 100 ms left at clock 50 makes it due at 150.
    other.setClock(50);
    ASSERT_TRUE(other.setTop(&t.top));
    EXPECT_EQ(t.top.root(), &other);
    EXPECT_EQ(t.root.top(), nullptr);
    EXPECT_EQ(t.root.capture(), nullptr);
    // The capture stays behind and its holder is told, then top takes the size of the new root.
    EXPECT_EQ(t.log.lines, (Lines{"b capturelost", "top size 300x200"}));
    EXPECT_EQ(t.root.nextTimerIn(1000), -1);
    EXPECT_EQ(other.nextTimerIn(50), 100);
    t.log.clear();
    other.runTimers(150);
    EXPECT_EQ(t.log.lines, (Lines{"b timer 4"}));
    other.setTop(nullptr);
    EXPECT_TRUE(t.top.exists()); // leaving a root keeps the window
    EXPECT_EQ(other.nextTimerIn(150), -1);
}

TEST(Tree, SetTopRefusesAChildOrADestroyedView) {
    Tree t;
    CWindowRoot other(10, 10);
    EXPECT_FALSE(other.setTop(&t.a));
    t.c.destroy();
    EXPECT_FALSE(other.setTop(&t.c));
    EXPECT_EQ(other.top(), nullptr);
}

TEST(Tree, DestroyingTheRootDestroysTheTree) {
    CallLog log;
    RecordingView top("top", log);
    RecordingView child("child", log);
    {
        // The views are declared outside this block, so the root goes first and its destructor has
        // to end their windows.
        CWindowRoot root(50, 50);
        top.create(nullptr, {0, 0, 1, 1});
        root.setTop(&top);
        child.create(&top, {0, 0, 10, 10});
        child.setTimer(1, 1);
        log.clear();
    }
    EXPECT_EQ(log.lines, (Lines{"child destroy", "top destroy"}));
    EXPECT_FALSE(child.exists());
    EXPECT_EQ(top.root(), nullptr);
}

} // namespace
