/*
 * Checks what a paint of the window tree covers, in which order the views draw and which colours
 * end up in the frame. A test starts from a fresh Tree, whose constructor has already painted once
 * and then cleared the log and the counters, so what is dirty comes from the test itself. It
 * invalidates, moves, hides or destroys views, calls paint() on the root, then reads the log, the
 * recorded clips and single pixels. Clips are recorded in view coordinates and need shifting by
 * the paint origin before they compare with frame rectangles; top lies at (0, 0), so for it the
 * two agree.
 */
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

CRegion regionOf(std::initializer_list<CRect> rects) {
    CRegion r;
    for (const CRect& x : rects) r.unite(x);
    return r;
}

// The region in frame coordinates that a view's last paint covered.
CRegion inFrame(CRegion local, CPoint origin) {
    return local.offset(origin.x, origin.y);
}

TEST(Paint, OverlappingInvalidationsPaintTheirUnionOnce) {
    Tree t;
    // Both rectangles keep clear of a (bottom 90) and c (left 100), so only top is hit. They share
    // (40,110,60,140), which one paint per invalidation would draw twice.
    t.top.invalidateRect({20, 100, 60, 140});
    t.top.invalidateRect({40, 110, 90, 145});
    ASSERT_TRUE(t.root.needsPaint());
    const std::vector<CRect> painted = t.root.paint();

    const CRegion expected = regionOf({{20, 100, 60, 140}, {40, 110, 90, 145}});
    CRegion reported;
    // The union may come back cut into several rectangles, so they are joined again and the test
    // does not depend on the cut.
    for (const CRect& r : painted) reported.unite(r);
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(t.top.paints, 1);
    EXPECT_EQ(inFrame(t.top.lastPaint, t.top.lastPaintOrigin), expected);
    EXPECT_FALSE(t.root.needsPaint());
    EXPECT_TRUE(t.root.paint().empty());
    EXPECT_EQ(t.top.paints, 1);
}

TEST(Paint, EraseRunsOnlyWhereErasingWasAsked) {
    Tree t;
    // The two strips miss a and c, so the log holds top's lines alone. Only the first asks for
    // erasing, yet both must be in the paint clip.
    t.top.invalidateRect({0, 100, 10, 150}, true);
    t.top.invalidateRect({150, 0, 200, 10}, false);
    t.root.paint();
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"top erase", "top paint"}));
    EXPECT_EQ(t.top.lastErase, CRegion({0, 100, 10, 150}));
    EXPECT_EQ(t.top.lastPaint, regionOf({{0, 100, 10, 150}, {150, 0, 200, 10}}));

    t.log.clear();
    t.a.invalidate(false);
    t.root.paint();
    EXPECT_TRUE(t.log.starting("top erase").empty());
    EXPECT_TRUE(t.log.starting("a erase").empty());
    EXPECT_EQ(t.log.starting("a paint").size(), 1u);
}

TEST(Paint, ParentsPaintBeforeChildrenInZOrder) {
    Tree t;
    t.top.invalidate(false);
    t.root.paint();
    // Depth first: b, the child of a, comes before c, the later sibling of a.
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"top paint", "a paint", "b paint", "c paint"}));
    // c lies above a and b where they overlap.
    EXPECT_EQ(t.root.frame().pixel(105, 65), t.c.paintColour);
    EXPECT_EQ(t.root.frame().pixel(70, 60), t.b.paintColour);
}

TEST(Paint, ChildNeverPaintsOutsideItsParent) {
    Tree t;
    // c covers (100..110, 60..90) of a, where pixel (109, 89) is read below, so it is hidden
    // first. The paint after that uses up the repaint caused by hiding, leaving b's own
    // invalidation for the next one.
    t.c.show(false);
    t.root.paint();
    t.b.invalidate();
    t.root.paint();
    // b reaches (60..160, 50..130) in the frame; a ends at (110, 90).
    const CRegion seen = inFrame(t.b.lastPaint, t.b.lastPaintOrigin);
    EXPECT_EQ(seen, CRegion({60, 50, 110, 90}));
    EXPECT_EQ(t.root.frame().pixel(109, 89), t.b.paintColour);
    EXPECT_EQ(t.root.frame().pixel(110, 89), t.top.paintColour);
    EXPECT_EQ(t.root.frame().pixel(109, 90), t.top.paintColour);
    EXPECT_EQ(t.b.frameVisibleRect(), (CRect{60, 50, 110, 90}));
}

TEST(Paint, HiddenViewAndItsChildrenDoNotPaint) {
    Tree t;
    t.a.show(false);
    t.root.paint();
    EXPECT_TRUE(t.log.starting("a ").empty());
    EXPECT_TRUE(t.log.starting("b ").empty());
    // The parent repaints where a was.
    EXPECT_EQ(t.root.frame().pixel(20, 20), t.top.paintColour);
    EXPECT_EQ(t.root.frame().pixel(70, 60), t.top.paintColour);

    t.log.clear();
    t.b.invalidate();
    EXPECT_FALSE(t.root.needsPaint()); // nothing of b can be seen
    t.a.show(true);
    t.root.paint();
    EXPECT_EQ(t.log.starting("b paint").size(), 1u);
    EXPECT_EQ(t.root.frame().pixel(70, 60), t.b.paintColour);
}

TEST(Paint, ClipChildrenStyleLeavesTheChildrenOut) {
    Tree t;
    t.top.setClipChildren(true);
    t.top.invalidate();
    t.root.paint();
    CRegion expected(CRect{0, 0, 200, 150});
    // b needs no subtraction of its own: what can be seen of it lies inside a.
    expected.subtract(CRect{10, 10, 110, 90}).subtract(CRect{100, 60, 180, 140});
    EXPECT_EQ(t.top.lastPaint, expected);
    EXPECT_EQ(t.top.lastErase, expected);
    // Invalidating a child alone does not repaint the parent.
    t.log.clear();
    t.c.invalidate();
    t.root.paint();
    EXPECT_TRUE(t.log.starting("top").empty());
}

TEST(Paint, InvalidationsFromAPaintHandlerWaitForTheNextPaint) {
    Tree t;
    int again = 1;
    t.a.paintHook = [&] {
        // The hook runs in both paints: the first finds again at 1 and invalidates, the second
        // finds 0 and does not, so the dirtying ends there.
        if (again-- > 0) t.a.invalidate();
    };
    t.a.invalidate();
    t.root.paint();
    EXPECT_EQ(t.a.paints, 1);
    EXPECT_TRUE(t.root.needsPaint());
    t.root.paint();
    EXPECT_EQ(t.a.paints, 2);
    EXPECT_FALSE(t.root.needsPaint());
}

TEST(Paint, MovingRepaintsTheOldAndTheNewPlace) {
    Tree t;
    t.c.move({0, 120, 40, 150});
    EXPECT_EQ(t.log.lines, (std::vector<std::string>{"c size 40x30"}));
    CRegion expected(CRect{100, 60, 180, 140});
    expected.unite(CRect{0, 120, 40, 150});
    // Read before paint(), which empties the dirty region.
    EXPECT_EQ(t.root.dirtyRegion(), expected);
    EXPECT_EQ(t.root.eraseRegion(), expected);
    t.root.paint();
    EXPECT_EQ(t.root.frame().pixel(150, 130), t.top.paintColour);
    EXPECT_EQ(t.root.frame().pixel(5, 125), t.c.paintColour);
}

TEST(Paint, DestroyingAViewRepaintsWhatWasUnderIt) {
    Tree t;
    t.c.destroy();
    t.root.paint();
    // a and b end at x = 110, so nothing but top is left at (170, 130).
    EXPECT_EQ(t.root.frame().pixel(170, 130), t.top.paintColour);
    EXPECT_TRUE(t.log.starting("c paint").empty());
}

TEST(Paint, ResizingTheFrameRepaintsEverything) {
    Tree t;
    t.root.resize(120, 100);
    EXPECT_EQ(t.root.frame().width(), 120);
    EXPECT_EQ(t.top.rect(), (CRect{0, 0, 120, 100}));
    EXPECT_EQ(t.log.starting("top size"), (std::vector<std::string>{"top size 120x100"}));
    const std::vector<CRect> painted = t.root.paint();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], (CRect{0, 0, 120, 100}));
}

} // namespace
