/*
 * Draws into small bitmaps through a drawing context and checks which pixels changed and to what
 * colour. The fixtures hold a target filled with one background colour, and a pixel counts as
 * painted once it differs from that colour. The first part works at one device pixel per logical
 * unit and covers clipping, copying, stretching, frames and lines, including coordinates near the
 * limits of int. The second part repeats the main operations at a scale, where callers keep using
 * logical coordinates and the results are checked in device pixels.
 */
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vx::gui;

namespace {

// Tests that look for changed pixels need drawn colours that differ from this one. pattern() never
// yields it in its small pictures, since x * 7 + 1 is never 10.
constexpr CColour kBack = rgb(10, 20, 30);
constexpr CColour kInk = rgb(250, 200, 100);

// A source picture whose every pixel differs from the others.
CBitmap pattern(int w, int h) {
    CBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, rgb(x * 7 + 1, y * 5 + 1, (x + y) & 0xff));
    return b;
}

struct DrawTest : ::testing::Test {
    CBitmap target{40, 30, kBack};

    // Pixels (target coordinates) that no longer hold the background.
    std::vector<CPoint> changed() const {
        // Scans row by row, so the points come out ordered by y and then x; LinesIncludeBothEnds
        // compares against that order.
        std::vector<CPoint> out;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.pixel(x, y) != kBack) out.push_back({x, y});
        return out;
    }
};

TEST_F(DrawTest, FillStaysInsideTheTarget) {
    CDrawContext dc(target);
    dc.fill({-10, -10, 5, 3}, kInk);
    dc.fill({38, 28, 1000, 1000}, kInk);
    // The width of this rectangle, 4000000000, does not fit in an int, so a fill that computes
    // right minus left before clipping would overflow.
    dc.fill({-2000000000, 10, 2000000000, 11}, kInk);
    dc.fill({20, 20, 10, 25}, kInk); // right before left: nothing
    const CRect corner{0, 0, 5, 3}, far{38, 28, 40, 30};
    for (const CPoint& p : changed())
        EXPECT_TRUE(corner.contains(p.x, p.y) || far.contains(p.x, p.y) || p.y == 10) << p.x << "," << p.y;
    // 5 x 3 pixels in the top-left corner, 2 x 2 in the bottom-right one and the 40 pixels of row
    // 10; the three areas do not overlap.
    EXPECT_EQ(changed().size(), 15u + 4u + 40u);
}

// Every drawing operation against a clip: changes only inside it, and all
// of it that the operation covers.
struct ClipCase {
    const char* name;
    std::function<void(CDrawContext&, const CBitmap&)> draw;
    CRect covers; // local coordinates the operation paints when unclipped
};

// Joins the bitmap fixture with a ClipCase parameter, so each case runs on a fresh target.
class ClippedDrawing : public DrawTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippedDrawing, PaintsExactlyTheClippedPart) {
    const ClipCase& c = GetParam();
    const CBitmap src = pattern(24, 24);
    // Origin (3, 2); base clip and an L-shaped local clip on top of it.
    CRegion base(CRect{0, 0, 30, 25});
    const CPoint origin{3, 2};
    // A 12 x 20 column with a foot reaching to x = 30 in rows 14 to 19 and a 2 x 2 hole, so the
    // clip cannot be treated as a single rectangle.
    CRegion local(CRect{0, 0, 12, 20});
    local.unite(CRect{0, 14, 30, 20});
    local.subtract(CRect{4, 4, 6, 6});
    // The base clip is in target coordinates, while the clip set next is local and moves with the
    // origin.
    CDrawContext dc(target, origin, base);
    dc.setClip(local);

    c.draw(dc, src);
    // Builds the expected area separately from the context: the local clip moved by the origin,
    // cut by the base clip and then by what the operation covers.
    CRegion expect = local;
    expect.offset(origin.x, origin.y);
    expect.intersect(base);
    expect.intersect(c.covers.offset(origin.x, origin.y));
    // Comparing both ways at each pixel catches paint outside the area as well as gaps inside it.
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            EXPECT_EQ(target.pixel(x, y) != kBack, expect.contains(x, y))
                << c.name << " at " << x << "," << y;
    // The clip reads back in local coordinates.
    CRegion want = local;
    // The base moved back by the origin is {-3, -2, 27, 23}, so the foot of the local clip ends at
    // 27 instead of 30.
    want.intersect(CRegion(base).offset(-origin.x, -origin.y));
    EXPECT_EQ(dc.clipRegion(), want);
}

// covers lists only what can really be painted. In the copy from outside the source, columns -4 to
// 5 are asked for but only 0 to 5 exist, so painting starts at x = 4 and ends before 10. Rows -4
// to 35 are asked for and 0 to 23 exist, which gives 4 to 28.
const ClipCase kClipCases[] = {
    {"fill",
     [](CDrawContext& dc, const CBitmap&) {
         dc.fill({-5, -5, 50, 50}, kInk);
     },
     {-5, -5, 50, 50}},
    {"fill region",
     [](CDrawContext& dc, const CBitmap&) {
         dc.fillRegion(CRegion(CRect{2, 2, 40, 18}), kInk);
     },
     {2, 2, 40, 18}},
    {"copy", [](CDrawContext& dc, const CBitmap& s) { dc.copy(s, 1, 1); }, {1, 1, 25, 25}},
    {"copy from outside the source",
     [](CDrawContext& dc, const CBitmap& s) { dc.copy(s, -4, -4, 10, 40, 0, 0); },
     {4, 4, 10, 28}},
    {"keyed copy without key pixels",
     [](CDrawContext& dc, const CBitmap& s) { dc.copyKeyed(s, 0, 0, 20, 20, 2, 0, rgb(1, 2, 3)); },
     {2, 0, 22, 20}},
    {"stretch up",
     [](CDrawContext& dc, const CBitmap& s) {
         // Enlarges by different factors, 8 to 32 across and 11 to 22 down, and starts left of the
         // local origin.
         dc.stretch(s, {0, 0, 8, 11}, {-3, 1, 29, 23});
     },
     {-3, 1, 29, 23}},
    {"stretch down",
     [](CDrawContext& dc, const CBitmap& s) {
         dc.stretch(s, {0, 0, 24, 24}, {5, 5, 17, 17});
     },
     {5, 5, 17, 17}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClippedDrawing, ::testing::ValuesIn(kClipCases));

TEST_F(DrawTest, ResetDropsThePaintersClip) {
    CDrawContext dc(target);
    dc.setClip(CRegion(CRect{0, 0, 2, 2}));
    // The old 2 x 2 clip must not survive the reset, or the fill below would paint fewer than its
    // 25 pixels.
    dc.reset({10, 10}, CRegion(CRect{0, 0, 40, 30}));
    dc.fill({0, 0, 5, 5}, kInk);
    EXPECT_EQ(changed().size(), 25u);
    EXPECT_EQ(target.pixel(10, 10), kInk);
    dc.setClip(CRegion(CRect{0, 0, 1, 1}));
    dc.clearClip();
    // Without the painter's clip the base clip remains, read back in local coordinates: 0 - 10 =
    // -10 on the left and 40 - 10 = 30 on the right.
    EXPECT_EQ(dc.clipRegion(), CRegion(CRect{-10, -10, 30, 20}));
}

TEST_F(DrawTest, KeyedCopyLeavesKeyPixelsAlone) {
    const CColour key = rgb(255, 0, 255);
    CBitmap src(6, 4, kInk);
    src.setPixel(0, 0, key);
    src.setPixel(3, 2, key);
    src.setPixel(5, 3, key);
    // A colour other than the background shows that a key pixel keeps what was there instead of
    // being painted with the background.
    target.setPixel(7, 4, rgb(1, 1, 1)); // under (3, 2) of the source
    CDrawContext dc(target);
    dc.copyKeyed(src, 0, 0, 6, 4, 4, 2, key);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool isKey = src.pixel(x, y) == key;
            const CColour before = (x == 3 && y == 2) ? rgb(1, 1, 1) : kBack;
            EXPECT_EQ(target.pixel(4 + x, 2 + y), isKey ? before : kInk) << x << "," << y;
        }
    // Of the three key pixels, (0, 0) and (5, 3) leave background behind and drop out of the
    // count.
    EXPECT_EQ(changed().size(), 24u - 2u); // (3, 2) was not background before
}

TEST_F(DrawTest, CopyCarriesPixelsToTheirPlace) {
    const CBitmap src = pattern(10, 8);
    // The arguments of copy are source x and y, width and height, then the local destination, to
    // which this origin is added.
    CDrawContext dc(target, {5, 4}, CRegion(target.bounds()));
    dc.copy(src, 2, 3, 5, 4, -1, 1); // local (-1, 1) is target (4, 5)
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(target.pixel(4 + x, 5 + y), src.pixel(2 + x, 3 + y));
    EXPECT_EQ(changed().size(), 20u);
}

TEST_F(DrawTest, CopyWithinTheTargetReadsTheOldPixels) {
    target = pattern(40, 30);
    // The reference has to be taken before the copy, because source and target are the same
    // bitmap. A plain copy from the top left would read pixels it had already overwritten.
    const CBitmap before = target;
    CDrawContext dc(target);
    dc.copy(target, 0, 0, 30, 20, 3, 2); // overlapping, down and right
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(target.pixel(3 + x, 2 + y), before.pixel(x, y));
}

TEST_F(DrawTest, StretchPicksTheNearestSourcePixel) {
    const CBitmap src = pattern(4, 4);
    CDrawContext dc(target);
    dc.stretch(src, {0, 0, 4, 4}, {0, 0, 8, 8}); // doubled: 2 x 2 blocks
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(target.pixel(x, y), src.pixel(x / 2, y / 2));
    // The centre of target pixel 0 falls at 0.5 * 2 = 1 in the source and that of pixel 1 at 1.5 *
    // 2 = 3, hence source pixels 1 and 3.
    dc.stretch(src, {0, 0, 4, 4}, {10, 0, 12, 2}); // halved: the centres of 2 x 2 blocks
    EXPECT_EQ(target.pixel(10, 0), src.pixel(1, 1));
    EXPECT_EQ(target.pixel(11, 1), src.pixel(3, 3));
    dc.stretch(src, {1, 1, 3, 4}, {20, 0, 22, 3}); // same size: a copy
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(target.pixel(20 + x, y), src.pixel(1 + x, 1 + y));
    // Source pixels that do not exist are skipped.
    target = CBitmap(40, 30, kBack);
    // Source columns -4 to 3 map one to one onto target columns 0 to 7, so only columns 4 to 7
    // have something to show.
    dc.stretch(src, {-4, 0, 4, 4}, {0, 0, 8, 4});
    for (int x = 0; x < 8; ++x) EXPECT_EQ(target.pixel(x, 0) != kBack, x >= 4) << x;
}

TEST_F(DrawTest, Frame3dCornersTakeTheBottomRightColour) {
    const CColour tl = rgb(255, 255, 255), br = rgb(64, 64, 64);
    CDrawContext dc(target);
    // Right and bottom are exclusive, so the frame's last column is 7 and its last row 6.
    dc.frame3d({2, 3, 8, 7}, tl, br);
    EXPECT_EQ(target.pixel(2, 3), tl);    // top-left corner
    EXPECT_EQ(target.pixel(6, 3), tl);    // top edge
    EXPECT_EQ(target.pixel(7, 3), br);    // top-right corner
    EXPECT_EQ(target.pixel(2, 5), tl);    // left edge
    EXPECT_EQ(target.pixel(2, 6), br);    // bottom-left corner
    EXPECT_EQ(target.pixel(5, 6), br);    // bottom edge
    EXPECT_EQ(target.pixel(7, 6), br);    // bottom-right corner
    EXPECT_EQ(target.pixel(7, 4), br);    // right edge
    EXPECT_EQ(target.pixel(4, 4), kBack); // inside
    // The outline of a 6 x 4 rectangle: two full rows of 6 and, between them, two pixels in each
    // side column.
    EXPECT_EQ(changed().size(), 2u * 6 + 2u * 2);
    target = CBitmap(40, 30, kBack);
    dc.frame3d({5, 5, 6, 6}, tl, br); // one pixel: the bottom-right colour
    EXPECT_EQ(target.pixel(5, 5), br);
    EXPECT_EQ(changed().size(), 1u);
}

TEST_F(DrawTest, LinesIncludeBothEnds) {
    CDrawContext dc(target);
    dc.line({2, 2}, {6, 2}, kInk);
    // Runs upwards, so the order of the end points must not matter.
    dc.line({10, 8}, {10, 4}, kInk);
    dc.line({20, 20}, {23, 23}, kInk);
    dc.line({30, 1}, {30, 1}, kInk);
    std::vector<CPoint> want;
    for (int x = 2; x <= 6; ++x) want.push_back({x, 2});
    for (int y = 4; y <= 8; ++y) want.push_back({10, y});
    for (int i = 0; i <= 3; ++i) want.push_back({20 + i, 20 + i});
    want.push_back({30, 1});
    std::vector<CPoint> got = changed();
    // Sorts the expected points into the order in which changed() reports its own.
    auto byPos = [](const CPoint& a, const CPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(want.begin(), want.end(), byPos);
    EXPECT_EQ(got, want);
}

TEST_F(DrawTest, ShallowLineHasOnePixelPerColumnAndIsClipped) {
    // The line starts left of the clip and ends right of it. Clipping must not restart it at the
    // edge, or the rounding below would shift.
    CDrawContext dc(target, {0, 0}, CRegion(CRect{0, 0, 20, 30}));
    dc.line({-5, 0}, {35, 10}, kInk);
    const std::vector<CPoint> got = changed();
    ASSERT_EQ(got.size(), 20u); // columns 0..19 of the clip
    for (const CPoint& p : got) {
        // The slope is 10 / 40. At x = 0 the height 1.25 gives 14 / 8 = 1, and at x = 1 the height
        // 1.5 gives 16 / 8 = 2.
        EXPECT_LT(p.x, 20);
        // y = (x + 5) / 4 rounded half up.
        EXPECT_EQ(p.y, (2 * (p.x + 5) + 4) / 8) << p.x;
    }
}

TEST_F(DrawTest, PolylineAndHugeLinesNeverLeaveTheTarget) {
    CDrawContext dc(target);
    // The differences between these points reach 4000000000, beyond int, and stepping through each
    // point outside the target would take billions of steps.
    const CPoint pts[] = {{-2000000000, 5}, {2000000000, 5}, {7, -2000000000}, {7, 2000000000}};
    dc.polyline(pts, 4, kInk);
    // Zero points and a null array must both draw nothing.
    dc.polyline(pts, 0, kInk);
    dc.polyline(nullptr, 3, kInk);
    // Row 5 and column 7; the slanted segment between them passes far away.
    for (const CPoint& p : changed()) EXPECT_TRUE(p.y == 5 || p.x == 7) << p.x << "," << p.y;
    // Row 5 and column 7 share the pixel (7, 5), which is counted once.
    EXPECT_EQ(changed().size(), 40u + 30u - 1u);
}

TEST_F(DrawTest, ATargetThatShrankIsNotWrittenPastItsEnd) {
    CDrawContext dc(target);
    // The context was built for 40 x 30 pixels, so its clip no longer matches the bitmap. Drawing
    // has to respect the size the bitmap has at the time of each call.
    target.resize(10, 10, kBack);
    dc.fill({0, 0, 40, 30}, kInk);
    dc.copy(pattern(40, 30), 0, 0);
    dc.line({0, 0}, {39, 29}, kInk);
    EXPECT_EQ(target.width(), 10);
}

} // namespace

namespace {

// ---- At a scale: logical coordinates, device pixels -----------------------

struct ScaledDrawTest : ::testing::Test {
    // In device pixels: at 200 percent it holds 40 x 30 logical units.
    CBitmap target{80, 60, kBack};
    // The bounding box of every pixel that no longer holds the background.
    CRect inked() const {
        // Starts empty, and unite must ignore that start; otherwise a box such as {4, 6, 14, 8}
        // would be stretched to the corner at 0, 0.
        CRect box;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                if (target.pixel(x, y) != kBack) box = box.unite({x, y, x + 1, y + 1});
        return box;
    }
};

TEST_F(ScaledDrawTest, FillsAndFramesCoverTheDevicePixelsOfTheirLogicalOnes) {
    struct Case {
        int percent;
        CRect logical, device;
    };
    // Edges are scaled one by one and halves round up: at 150 percent the edges 3, 4, 5 and 7
    // become 4.5, 6, 7.5 and 10.5, that is 5, 6, 8 and 11.
    const Case cases[] = {
        {200, {3, 4, 5, 7}, {6, 8, 10, 14}},
        {150, {3, 4, 5, 7}, {5, 6, 8, 11}},
        {125, {0, 0, 4, 4}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        target = CBitmap(80, 60, kBack);
        CDrawContext dc(target, {1, 1}, CRegion(CRect{0, 0, 40, 30}), CScale(c.percent));
        // Shifting by -1 cancels the origin, which must be added before scaling. At 150 percent,
        // scaling top 3 and origin 1 separately would give 5 + 2 = 7 instead of 6.
        dc.fill(c.logical.offset(-1, -1), kInk);
        EXPECT_EQ(inked(), c.device) << c.percent;
    }
    // A one-pixel frame is as thick as a logical pixel.
    target = CBitmap(80, 60, kBack);
    CDrawContext dc(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(200));
    dc.frame3d({2, 2, 10, 10}, kInk, kInk);
    // Logical row and column 2 cover device pixels 4 and 5; pixel 6 already belongs to the inside.
    EXPECT_EQ(target.pixel(4, 4), kInk);
    EXPECT_EQ(target.pixel(5, 5), kInk);
    EXPECT_EQ(target.pixel(6, 6), kBack);
}

TEST_F(ScaledDrawTest, TheClipAndTheTargetHoldAtAScale) {
    CDrawContext dc(target, {0, 0}, CRegion(CRect{0, 0, 10, 10}), CScale(200));
    dc.fill({-100, -100, 1000, 1000}, kInk);
    EXPECT_EQ(inked(), (CRect{0, 0, 20, 20}));
    EXPECT_EQ(dc.clipRegion().bounds(), (CRect{0, 0, 10, 10})) << "the clip stays logical";
    // Lines far outside neither write nor take long.
    dc.line({-(1 << 27), 5}, {1 << 27, 7}, rgb(1, 2, 3));
    // The clipped area is already inked, so these lines may recolour pixels there, but the box
    // must not grow.
    dc.line({3, -(1 << 27)}, {3, 1 << 27}, rgb(1, 2, 3));
    EXPECT_EQ(inked(), (CRect{0, 0, 20, 20}));
}

TEST_F(ScaledDrawTest, LinesAreDrawnAtTheScaleNotWidened) {
    CDrawContext dc(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(200));
    // Straight: the device block of each logical pixel.
    dc.line({2, 3}, {6, 3}, kInk);
    // Logical pixels 2 to 6 with both ends included make five blocks of two, from 4 up to 14.
    EXPECT_EQ(inked(), (CRect{4, 6, 14, 8}));
    // Diagonal: a two-pixel pen stepping one device pixel at a time, so it
    // is not a staircase of 2 x 2 blocks.
    target = CBitmap(80, 60, kBack);
    CDrawContext d2(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(200));
    d2.line({0, 0}, {10, 5}, kInk);
    int changes = 0;
    // Finds the topmost inked pixel of each column and of its left neighbour and counts how often
    // the two differ.
    for (int x = 1; x < 20; ++x) {
        int top = -1, prev = -1;
        for (int y = 0; y < 60 && top < 0; ++y)
            if (target.pixel(x, y) == kInk) top = y;
        for (int y = 0; y < 60 && prev < 0; ++y)
            if (target.pixel(x - 1, y) == kInk) prev = y;
        if (top != prev) ++changes;
    }
    // The line drops five logical rows, so one widened from logical pixels would step at most five
    // times; drawn in device pixels it drops about ten.
    EXPECT_GT(changes, 6) << "steps of one device pixel";
}

TEST_F(ScaledDrawTest, TextIsRasterisedAtItsScaledHeight) {
    CBitmap small(80, 60, kBack);
    // The reference text is drawn without a scale on a bitmap of the same size.
    CDrawContext one(small, {0, 0}, CRegion(CRect{0, 0, 80, 60}));
    const int w1 = one.text("Hg", {0, 0, 80, 30}, kInk, false);
    CDrawContext two(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(200));
    const int w2 = two.text("Hg", {0, 0, 40, 30}, kInk, false);
    EXPECT_NEAR(w2, w1, 1) << "widths stay logical";
    CRect a;
    // The same bounding box as inked(), which looks only at target.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            if (small.pixel(x, y) != kBack) a = a.unite({x, y, x + 1, y + 1});
    const CRect b = inked();
    EXPECT_NEAR(b.height(), 2 * a.height(), 2);
    // Not a doubled picture: some 2 x 2 block holds two different values.
    bool mixed = false;
    // In a doubled picture each aligned 2 x 2 block has one colour, so a single block with a
    // horizontal or diagonal difference is enough, and the search stops there.
    for (int y = 0; y + 1 < 60 && !mixed; y += 2)
        for (int x = 0; x + 1 < 80 && !mixed; x += 2)
            mixed = target.pixel(x, y) != target.pixel(x + 1, y + 1) ||
                    target.pixel(x, y) != target.pixel(x + 1, y);
    EXPECT_TRUE(mixed);
}

TEST_F(ScaledDrawTest, ABitmapWithoutASharperFormIsCopiedPixelForBlock) {
    const CBitmap src = pattern(4, 3);
    CDrawContext dc(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(200));
    dc.copy(src, 1, 1);
    // Logical (1, 1) lands on device pixel (2, 2), and the 4 x 3 source fills 8 x 6 pixels, each
    // source pixel making one 2 x 2 block.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(target.pixel(2 + x, 2 + y), src.pixel(x / 2, y / 2));
    EXPECT_EQ(inked(), (CRect{2, 2, 10, 8}));
    // Keyed: the key stays out at every scale.
    CBitmap keyed(2, 1, rgb(255, 0, 0));
    keyed.setPixel(1, 0, kInk);
    target = CBitmap(80, 60, kBack);
    CDrawContext d2(target, {0, 0}, CRegion(CRect{0, 0, 40, 30}), CScale(150));
    // At 150 percent the 2 x 1 source covers 3 x 2 device pixels, the height of 1.5 being rounded
    // up.
    d2.copyKeyed(keyed, 0, 0, 2, 1, 0, 0, rgb(255, 0, 0));
    // Three device pixels for two: the middle one takes the nearer source.
    EXPECT_EQ(inked(), (CRect{1, 0, 3, 2}));
}

} // namespace
