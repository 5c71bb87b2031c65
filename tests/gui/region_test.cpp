/*
 * Checks region arithmetic and polygon filling by comparing them, pixel by pixel over a window,
 * with a slower rule worked out directly from the input shapes. One table runs pairs of rectangle
 * lists through union, subtraction and intersection; the other fills outlines by nonzero winding.
 * Results must also be in canonical form, so that equal sets of pixels are held as equal
 * rectangles. A window must reach past its shapes, or stray pixels outside them would go unseen.
 */
#include "platform/gui/region.h"
#include "tests/gui/region_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace vx::gui;
using namespace regiontest;

namespace {

CRegion fromRects(std::initializer_list<CRect> rects) {
    CRegion r;
    for (const CRect& c : rects) r.unite(c);
    return r;
}

// Decides membership from the raw list without using CRegion, so the expected answer stays
// independent of the code being tested. An empty list contains no pixel, which the empty operand
// case relies on.
bool inAny(const std::vector<CRect>& rects, int x, int y) {
    for (const CRect& r : rects)
        if (r.contains(x, y)) return true;
    return false;
}

enum class Op { Unite, Subtract, Intersect };

struct BoolCase {
    const char* name;
    std::vector<CRect> a;
    std::vector<CRect> b;
};

// Rectangles that touch share an edge but no pixel: {0,0,10,10} and {10,0,20,10} must unite to 200
// pixels and intersect to none. New cases must stay within the -5 to 25 window of the test below.
const BoolCase kBoolCases[] = {
    {"overlapping", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}},
    {"touching side by side", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}},
    {"touching one above the other", {{0, 0, 10, 10}}, {{0, 10, 10, 20}}},
    {"touching at a corner", {{0, 0, 10, 10}}, {{10, 10, 20, 20}}},
    {"disjoint", {{0, 0, 4, 4}}, {{8, 9, 12, 14}}},
    {"contained", {{0, 0, 20, 20}}, {{5, 6, 9, 12}}},
    {"identical", {{2, 3, 9, 7}}, {{2, 3, 9, 7}}},
    {"offset in one band", {{0, 0, 10, 4}}, {{3, 0, 14, 4}}},
    {"cross", {{0, 4, 20, 8}}, {{8, 0, 12, 20}}},
    {"empty operand", {{1, 1, 6, 6}}, {}},
    {"several against several",
     {{0, 0, 6, 6}, {10, 0, 16, 6}, {0, 10, 16, 12}},
     {{3, 3, 13, 11}, {-2, 5, 1, 20}, {15, -3, 18, 2}}},
};

class RegionBooleans : public ::testing::TestWithParam<BoolCase> {};

TEST_P(RegionBooleans, MatchEveryPixelAndStayBanded) {
    const BoolCase& c = GetParam();
    CRegion a, b;
    for (const CRect& r : c.a) a.unite(r);
    for (const CRect& r : c.b) b.unite(r);
    const CRect window{-5, -5, 25, 25};
    for (Op op : {Op::Unite, Op::Subtract, Op::Intersect}) {
        // The operations change the region in place, so each one starts from a fresh copy of a.
        CRegion r = a;
        if (op == Op::Unite) r.unite(b);
        if (op == Op::Subtract) r.subtract(b);
        if (op == Op::Intersect) r.intersect(b);
        const auto want = [&](int x, int y) {
            const bool inA = inAny(c.a, x, y), inB = inAny(c.b, x, y);
            return op == Op::Unite ? inA || inB : op == Op::Subtract ? inA && !inB : inA && inB;
        };
        EXPECT_EQ(mismatches(r, window, want), 0) << c.name << " op " << int(op);
        EXPECT_TRUE(canonical(r)) << c.name << " op " << int(op);
        // Counted from the rule, to check area() on its own. In the overlapping case the shared
        // part is 5 x 5, so the three operations give 175, 75 and 25.
        long long area = 0;
        for (int y = window.top; y < window.bottom; ++y)
            for (int x = window.left; x < window.right; ++x) area += want(x, y);
        EXPECT_EQ(r.area(), area) << c.name << " op " << int(op);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionBooleans, ::testing::ValuesIn(kBoolCases));

TEST(RegionForm, EqualSetsHaveEqualRects) {
    // Touching parts merge into one rectangle, whatever order they came in.
    EXPECT_EQ(fromRects({{0, 0, 10, 10}, {10, 0, 20, 10}}), CRegion({0, 0, 20, 10}));
    EXPECT_EQ(fromRects({{0, 0, 10, 10}, {0, 10, 10, 20}}), CRegion({0, 0, 10, 20}));
    // Needs joining in both directions: after two rectangles, rows 0 to 9 span 0 to 10 but rows 10
    // to 19 only 0 to 5. The third widens the lower rows to the same span, and only then can the
    // two bands become one.
    EXPECT_EQ(fromRects({{0, 0, 5, 20}, {5, 0, 10, 10}, {5, 10, 10, 20}}), CRegion({0, 0, 10, 20}));
    const CRegion abc = fromRects({{0, 0, 8, 8}, {4, 4, 12, 12}, {10, 0, 14, 3}});
    const CRegion cba = fromRects({{10, 0, 14, 3}, {4, 4, 12, 12}, {0, 0, 8, 8}});
    EXPECT_EQ(abc, cba);
    // Cutting a hole and filling it again gives back the single rectangle.
    CRegion r({0, 0, 30, 30});
    r.subtract(CRect{10, 10, 20, 20});
    EXPECT_EQ(r.rects().size(), 4u); // above, left, right, below
    r.unite(CRect{10, 10, 20, 20});
    EXPECT_EQ(r, CRegion({0, 0, 30, 30}));
    // An L-shape is two bands.
    const CRegion l = fromRects({{0, 0, 4, 10}, {0, 6, 10, 10}});
    // Bands run from top to bottom; rows 6 to 9 of the first rectangle disappear into the wider
    // lower band.
    const std::vector<CRect> want{{0, 0, 4, 6}, {0, 6, 10, 10}};
    EXPECT_EQ(l.rects(), want);
    // Subtracting everything leaves the empty region, equal to a new one.
    CRegion gone({3, 3, 9, 9});
    gone.subtract(CRect{0, 0, 10, 10});
    EXPECT_TRUE(gone.empty());
    EXPECT_EQ(gone, CRegion());
}

TEST(RegionForm, QueriesAndOffset) {
    CRegion r = fromRects({{0, 0, 4, 4}, {10, 2, 12, 9}});
    EXPECT_EQ(r.bounds(), (CRect{0, 0, 12, 9}));
    EXPECT_EQ(r.area(), 16 + 14);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(11, 8));
    EXPECT_FALSE(r.contains(4, 0));  // right edge is outside
    EXPECT_FALSE(r.contains(11, 9)); // bottom edge is outside
    EXPECT_FALSE(r.contains(6, 3));  // between the spans of one band
    r.offset(-3, 5);
    EXPECT_EQ(r.bounds(), (CRect{-3, 5, 9, 14}));
    EXPECT_TRUE(r.contains(-3, 5));
    EXPECT_TRUE(canonical(r));
    EXPECT_TRUE(CRegion(CRect{5, 5, 5, 9}).empty()); // empty rectangles add nothing
    // Left is greater than right here: such a rectangle counts as empty and is not turned round.
    EXPECT_TRUE(CRegion(CRect{9, 5, 2, 9}).empty());
    EXPECT_EQ(CRegion().bounds(), CRect{});
    CRegion clipped = fromRects({{0, 0, 10, 10}, {20, 0, 30, 10}});
    clipped.intersect(CRect{5, 2, 25, 4});
    EXPECT_EQ(clipped, fromRects({{5, 2, 10, 4}, {20, 2, 25, 4}}));
}

struct PolygonCase {
    const char* name;
    std::vector<CPoint> points;
};

// Joins every second tip, so the edges cross each other and go round the middle twice.
std::vector<CPoint> star() {
    return {{20, 0}, {32, 36}, {1, 14}, {39, 14}, {8, 36}};
}

// A waveform's upper outline left to right and its mirror image back, as a
// sample display draws it.
std::vector<CPoint> waveform(int n) {
    std::vector<CPoint> top, pts;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        // The two terms add up to at most 20 either way, so the upper outline keeps to y 0 to 20
        // and its mirror image to 20 to 40.
        const int a = int(std::lround(18 * std::sin(t * 37.0) * std::sin(t * 3.1) + 2 * std::sin(t * 250.0)));
        top.push_back({i / 4, 20 - std::abs(a)});
    }
    pts = top;
    // Going back from right to left closes the outline, with 2n points in all. Four samples share
    // each column, so 160 samples reach only x = 39.
    for (auto it = top.rbegin(); it != top.rend(); ++it) pts.push_back({it->x, 40 - it->y});
    return pts;
}

// Some cases aim at one rule each. The slope one edge runs exactly through pixel centres, so it
// tests which side owns a tie. The halves of the bow tie wind in opposite directions, and both
// must be filled. All points must fit the -3 to 45 window used below.
const PolygonCase kPolygons[] = {
    {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"triangle", {{2, 1}, {30, 9}, {7, 25}}},
    {"slope one triangle through centres", {{0, 0}, {12, 12}, {0, 12}}},
    {"star", star()},
    {"bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}},
    {"waveform", waveform(160)},
    {"wound twice", {{0, 0}, {16, 0}, {16, 16}, {0, 16}, {0, 0}, {16, 0}, {16, 16}, {0, 16}}},
    {"duplicate points", {{3, 3}, {3, 3}, {20, 3}, {20, 3}, {20, 18}, {3, 18}, {3, 18}}},
    {"concave comb", {{0, 0}, {4, 0}, {4, 10}, {6, 10}, {6, 0}, {10, 0}, {10, 14}, {0, 14}}},
};

class RegionPolygons : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(RegionPolygons, FillThePixelCentresOfNonzeroWinding) {
    const PolygonCase& c = GetParam();
    const CRegion r = CRegion::polygon(c.points.data(), c.points.size());
    const CRect window{-3, -3, 45, 45};
    EXPECT_EQ(mismatches(r, window, [&](int x, int y) { return winding(c.points, x, y) != 0; }), 0) << c.name;
    EXPECT_TRUE(canonical(r)) << c.name;
    // The outline walked the other way round is the same set.
    std::vector<CPoint> reversed(c.points.rbegin(), c.points.rend());
    // Reversal turns a winding of 1 into -1 and 2 into -2, which are still not zero. Centres lying
    // exactly on an edge must also go to the same side whichever way the edge runs.
    EXPECT_EQ(CRegion::polygon(reversed.data(), reversed.size()), r) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionPolygons, ::testing::ValuesIn(kPolygons));

TEST(RegionPolygon, SquareIsExactlyItsRectangle) {
    const CPoint sq[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    EXPECT_EQ(CRegion::polygon(sq, 4), CRegion({2, 3, 12, 9}));
}

TEST(RegionPolygon, StarCentreIsFilledByNonzeroWhereEvenOddLeavesAHole) {
    const std::vector<CPoint> s = star();
    const CRegion r = CRegion::polygon(s.data(), s.size());
    // The centre pentagon is wound twice: even-odd would leave it empty.
    ASSERT_EQ(std::abs(winding(s, 20, 18)), 2);
    EXPECT_TRUE(r.contains(20, 18));
    EXPECT_FALSE(r.contains(20, 34)); // between the two lower points
}

TEST(RegionPolygon, DegenerateOutlinesGiveEmptyRegions) {
    const CPoint p[] = {{5, 5}, {9, 9}, {5, 5}, {5, 5}};
    // A null pointer gives an empty region even though the count says 5.
    EXPECT_TRUE(CRegion::polygon(nullptr, 5).empty());
    EXPECT_TRUE(CRegion::polygon(p, 0).empty());
    EXPECT_TRUE(CRegion::polygon(p, 1).empty());
    EXPECT_TRUE(CRegion::polygon(p, 2).empty());
    EXPECT_TRUE(CRegion::polygon(p + 2, 2).empty());
    EXPECT_TRUE(CRegion::polygon(p, 4).empty()); // there and back along one line
    const CPoint line[] = {{0, 0}, {10, 5}, {20, 10}};
    EXPECT_TRUE(CRegion::polygon(line, 3).empty());
    const CPoint flat[] = {{0, 4}, {10, 4}, {20, 4}};
    EXPECT_TRUE(CRegion::polygon(flat, 3).empty());
}

TEST(RegionPolygon, WildCoordinatesStayBoundedAndCorrectNearTheOrigin) {
    // Each edge is 4,000,000,000 long, more than a 32-bit int can hold, so edge arithmetic must
    // not be done on plain int differences. Only points near the origin are checked, not how far
    // the region reaches.
    const CPoint huge[] = {{-2000000000, -2000000000},
                           {2000000000, -2000000000},
                           {2000000000, 2000000000},
                           {-2000000000, 2000000000}};
    const CRegion r = CRegion::polygon(huge, 4);
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(784, 546));
    EXPECT_TRUE(canonical(r));
}

TEST(RegionPolygon, AThousandPointOutlineMatchesTheReference) {
    std::vector<CPoint> pts = waveform(500); // 1000 points
    // Spreads the columns and shifts each point by 0 to 2 according to its row, so points that
    // shared a column can now form slanted edges. The largest x is 124 * 3 + 2 = 374, inside the
    // window's 380.
    for (CPoint& p : pts) p.x = p.x * 3 + (p.y % 3);
    const CRegion r = CRegion::polygon(pts.data(), pts.size());
    EXPECT_EQ(mismatches(r, {-2, -2, 380, 44}, [&](int x, int y) { return winding(pts, x, y) != 0; }), 0);
    EXPECT_TRUE(canonical(r));
}

} // namespace
