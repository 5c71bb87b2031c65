#include "platform/gui/scroll_view.h"
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

constexpr CColour kDocument = rgb(0, 90, 160);

// A document of 400 x 300 that paints itself in one colour and remembers
// where its last paint was drawn from.
class Document : public CScrollView {
public:
    void onDraw(CDrawContext& dc) override {
        lastOrigin = dc.origin();
        dc.fillRegion(dc.clipRegion(), kDocument);
    }
    CPoint lastOrigin{};
};

// The document in a window of 200 x 150 at (20, 10) of a 300 x 200 frame.
struct Scrolling {
    CallLog log;
    CWindowRoot root{300, 200};
    RecordingView top{"top", log, rgb(30, 30, 30)};
    Document doc;
    RecordingView child{"child", log, rgb(250, 200, 0)};

    Scrolling() {
        top.create(nullptr, {0, 0, 300, 200});
        root.setTop(&top);
        doc.create(&top, {20, 10, 220, 160});
        doc.setScrollSizes(400, 300);
        child.create(&doc, {100, 50, 140, 70});
        root.paint();
        log.clear();
    }
    // A left click at a point of the document's window.
    void click(CPoint inWindow) {
        const CPoint o = doc.frameOrigin();
        root.mouseDown({o.x + inWindow.x, o.y + inWindow.y}, false, kLeftButton, 0);
        root.mouseUp({o.x + inWindow.x, o.y + inWindow.y}, false, 0);
    }
};

TEST(ScrollView, BarsAppearOnlyWhereTheDocumentDoesNotFit) {
    struct Case {
        int w, h;
        bool horizontal, vertical;
        CRect client;
    };
    // Document 400 x 300.
    const Case cases[] = {
        {500, 400, false, false, {0, 0, 500, 400}},
        {400, 300, false, false, {0, 0, 400, 300}},
        {399, 400, true, false, {0, 0, 399, 386}},
        {420, 299, false, true, {0, 0, 406, 299}},
        // the vertical bar takes the room the width needed
        {410, 299, true, true, {0, 0, 396, 285}},
        {200, 150, true, true, {0, 0, 186, 136}},
    };
    for (const Case& c : cases) {
        Scrolling s;
        s.doc.move({0, 0, c.w, c.h});
        EXPECT_EQ(s.doc.horizontalBar(), c.horizontal) << c.w << "x" << c.h;
        EXPECT_EQ(s.doc.verticalBar(), c.vertical) << c.w << "x" << c.h;
        EXPECT_EQ(s.doc.clientRect(), c.client) << c.w << "x" << c.h;
    }
}

TEST(ScrollView, SizesSetBeforeTheWindowExistsTakeEffectAtCreation) {
    Scrolling s;
    Document early;
    early.setScrollSizes(400, 300);
    early.create(&s.top, {0, 0, 100, 100});
    EXPECT_TRUE(early.verticalBar());
    EXPECT_EQ(early.clientRect(), (CRect{0, 0, 86, 86}));
    early.scrollTo({50, 50});
    early.destroy();
    early.create(&s.top, {0, 0, 500, 500}); // everything fits now
    EXPECT_FALSE(early.verticalBar());
    EXPECT_EQ(early.clientRect(), (CRect{0, 0, 500, 500}));
    EXPECT_EQ(early.scrollPosition(), (CPoint{0, 0}));
}

TEST(ScrollView, DefaultStepsAreATenthOfTheTotalAndOfThePage) {
    Scrolling s;
    EXPECT_EQ(s.doc.pageSize(), (CPoint{40, 30}));
    EXPECT_EQ(s.doc.lineSize(), (CPoint{4, 3}));
    s.doc.setScrollSizes(784, 546, {100, 0}, {0, 9});
    EXPECT_EQ(s.doc.pageSize(), (CPoint{100, 54}));
    EXPECT_EQ(s.doc.lineSize(), (CPoint{10, 9}));
}

TEST(ScrollView, PositionIsClampedAndClampedAgainWhenTheViewGrows) {
    Scrolling s;
    s.doc.scrollTo({1000, -5});
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{400 - 186, 0}));
    s.doc.scrollTo({1000, 1000});
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{214, 164}));
    s.doc.move({0, 0, 300, 200}); // client 286 x 186
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{114, 114}));
    s.doc.move({0, 0, 400, 300}); // everything fits: no bars, no scrolling
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 0}));
    EXPECT_FALSE(s.doc.verticalBar());
}

TEST(ScrollView, ChildrenAndPaintingMoveWithTheContent) {
    Scrolling s;
    s.doc.scrollTo({30, 20});
    // The child sits at (100, 50) of the document, the window at (20, 10).
    EXPECT_EQ(s.child.frameOrigin(), (CPoint{20 + 100 - 30, 10 + 50 - 20}));
    EXPECT_EQ(s.root.viewAt({95, 45}), &s.child);
    EXPECT_EQ(s.root.viewAt({135, 45}), &s.doc);
    s.root.paint();
    EXPECT_EQ(s.doc.lastOrigin, (CPoint{20 - 30, 10 - 20}));
    EXPECT_EQ(s.root.frame().pixel(90, 40), s.child.paintColour);
    EXPECT_EQ(s.root.frame().pixel(129, 59), s.child.paintColour);
    EXPECT_EQ(s.root.frame().pixel(130, 59), kDocument);
    // A mouse message is in the child's client coordinates.
    s.root.mouseDown({95, 45}, false, 0, 0);
    EXPECT_EQ(s.log.lines.back(), "child down 5,5");
}

TEST(ScrollView, ChildrenNeverCoverTheBars) {
    Scrolling s;
    s.child.move({170, 120, 260, 200}); // reaches under both bars
    s.root.paint();
    const CRect vbar = s.doc.barRect(true).offset(20, 10);
    EXPECT_EQ(s.child.frameVisibleRect(), (CRect{20 + 170, 10 + 120, 20 + 186, 10 + 136}));
    EXPECT_EQ(s.root.viewAt({vbar.left + 3, vbar.top + 30}), &s.doc);
    for (int y = vbar.top; y < vbar.bottom; ++y)
        EXPECT_NE(s.root.frame().pixel(vbar.left + 7, y), s.child.paintColour);
}

TEST(ScrollView, ClicksOnArrowsAndTroughScrollByLineAndPage) {
    Scrolling s;
    const CRect bar = s.doc.barRect(true); // (186, 0, 200, 136)
    ASSERT_EQ(bar, (CRect{186, 0, 200, 136}));
    s.click({190, 130}); // down arrow
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 3}));
    s.click({190, 120}); // trough below the thumb
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 33}));
    s.click({190, 2}); // up arrow
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 30}));
    s.click({190, 15}); // trough above the thumb
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 0}));
    s.click({5, 140}); // left arrow: nothing further left
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 0}));
    s.click({180, 140}); // right arrow
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{4, 0}));
    s.click({190, 140}); // the corner box: nothing
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{4, 0}));
    EXPECT_EQ(s.root.capture(), nullptr);
}

TEST(ScrollView, ThumbIsProportionalAndDragsTheContent) {
    Scrolling s;
    // Trough 136 - 2 * 14 = 108; a client of 136 of 300 shows 48 of it.
    const CRect thumb = s.doc.thumbRect(true);
    EXPECT_EQ(thumb, (CRect{186, 14, 200, 14 + 48}));
    const CPoint o = s.doc.frameOrigin();
    s.root.mouseDown({o.x + 190, o.y + 20}, false, kLeftButton, 0);
    EXPECT_EQ(s.root.capture(), &s.doc);
    // Travel 108 - 48 = 60 pixels for 164 of scrolling.
    s.root.mouseMove({o.x + 190, o.y + 50}, kLeftButton);
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 82}));
    EXPECT_EQ(s.doc.thumbRect(true).top, 14 + 30);
    s.root.mouseMove({o.x + 400, o.y + 500}, kLeftButton); // far outside: to the end
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 164}));
    EXPECT_EQ(s.doc.thumbRect(true).bottom, 136 - 14);
    s.root.mouseUp({o.x + 400, o.y + 500}, false, 0);
    EXPECT_EQ(s.root.capture(), nullptr);
    s.root.mouseMove({o.x + 190, o.y + 20}, 0); // no longer dragging
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 164}));
}

TEST(ScrollView, LosingCaptureEndsADrag) {
    Scrolling s;
    const CPoint o = s.doc.frameOrigin();
    s.root.mouseDown({o.x + 190, o.y + 20}, false, kLeftButton, 0);
    s.root.cancelMode();
    s.root.mouseMove({o.x + 190, o.y + 80}, kLeftButton);
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 0}));
}

TEST(ScrollView, KeysScrollAndOthersGoToTheParent) {
    Scrolling s;
    s.child.setFocus(); // the child handles no key: they reach the scroll view
    struct Step {
        int key;
        bool handled;
        CPoint after;
    };
    const Step steps[] = {
        {kKeyDown, true, {0, 3}},   {kKeyPageDown, true, {0, 33}}, {kKeyEnd, true, {0, 164}},
        {kKeyDown, true, {0, 164}}, {kKeyRight, true, {4, 164}},   {kKeyPageUp, true, {4, 134}},
        {kKeyHome, true, {4, 0}},   {kKeyLeft, true, {0, 0}},      {'a', false, {0, 0}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(s.root.keyDown(step.key, 0), step.handled) << step.key;
        EXPECT_EQ(s.doc.scrollPosition(), step.after) << step.key;
    }
    s.doc.move({0, 0, 500, 250}); // only a vertical bar is left
    EXPECT_FALSE(s.root.keyDown(kKeyRight, 0));
    EXPECT_TRUE(s.root.keyDown(kKeyDown, 0));
}

TEST(ScrollView, TheWheelScrollsThreeLinesANotchAtMostAPage) {
    // Document 400 x 300 in 200 x 150: lines of 4 x 3, pages of 40 x 30.
    struct Case {
        const char* what;
        int delta;
        bool horizontal;
        unsigned flags;
        CPoint expected;
    };
    const Case cases[] = {
        {"a notch down", -kWheelDelta, false, 0, {0, 9}},
        {"three notches down", -3 * kWheelDelta, false, 0, {0, 27}},
        {"a notch up from the top stays", kWheelDelta, false, 0, {0, 0}},
        {"down to the end and no further", -50 * kWheelDelta, false, 0, {0, 164}},
        {"with Shift: sideways, down is right", -kWheelDelta, false, kShift, {12, 0}},
        {"a tilt right", 2 * kWheelDelta, true, 0, {24, 0}},
        {"a tilt left from the left edge stays", -kWheelDelta, true, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        Scrolling s;
        EXPECT_TRUE(s.root.mouseWheel({120, 80}, c.delta, c.horizontal, c.flags)) << c.what;
        EXPECT_EQ(s.doc.scrollPosition(), c.expected) << c.what;
    }
    // A page caps one notch when the lines are long.
    Scrolling s;
    s.doc.setScrollSizes(400, 300, {40, 20}, {4, 10});
    s.root.mouseWheel({120, 80}, -kWheelDelta, false, 0);
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 20}));
}

TEST(ScrollView, TheWheelGoesSidewaysWithoutAVerticalBarAndOnWithoutAnyBar) {
    Scrolling s;
    s.doc.setScrollSizes(400, 100); // fits in height: only the horizontal bar
    ASSERT_FALSE(s.doc.verticalBar());
    s.root.mouseWheel({120, 80}, -kWheelDelta, false, 0);
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{12, 0}));
    s.doc.setScrollSizes(100, 100);
    s.log.clear();
    EXPECT_FALSE(s.root.mouseWheel({120, 80}, -kWheelDelta, false, 0));
    EXPECT_EQ(s.log.lines, (Lines{"top wheel -1 120,80"}));
    // A child's unused turn scrolls the document it lies on.
    s.doc.setScrollSizes(400, 300);
    const CPoint o = s.child.frameOrigin();
    s.root.mouseWheel({o.x + 2, o.y + 2}, -kWheelDelta, false, 0);
    EXPECT_EQ(s.doc.scrollPosition(), (CPoint{0, 9}));
}

TEST(ScrollView, BarsAreDrawnInTheFrame) {
    Scrolling s;
    const CBitmap& f = s.root.frame();
    const CPoint o = s.doc.frameOrigin();
    auto at = [&](int x, int y) { return f.pixel(o.x + x, o.y + y); };
    const CColour face = rgb(192, 192, 192);
    const CColour trough = rgb(224, 224, 224);
    EXPECT_EQ(at(192, 70), trough);             // vertical trough below the thumb
    EXPECT_EQ(at(192, 30), face);               // thumb
    EXPECT_EQ(at(186, 30), rgb(223, 223, 223)); // thumb's outer light edge
    EXPECT_EQ(at(199, 30), rgb(64, 64, 64));    // and its dark edge
    EXPECT_EQ(at(192, 7), rgb(0, 0, 0));        // up arrow glyph
    EXPECT_EQ(at(195, 145), face);              // corner box
    EXPECT_EQ(at(100, 143), trough);            // horizontal trough
    EXPECT_EQ(at(185, 100), kDocument);
    // A scroll repaints the bars: the thumb leaves the top.
    s.doc.scrollTo({0, 164});
    s.root.paint();
    EXPECT_EQ(at(192, 30), trough);
    EXPECT_EQ(at(192, 100), face);
}

} // namespace
