// The window tree at a scale: logical views over a device frame, input
// mapped once at the root, paint reported in device pixels.
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

// Every device pixel of the frame that holds colour c, as a bounding box.
CRect boxOf(const CBitmap& f, CColour c) {
    CRect box;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.pixel(x, y) == c) box = box.unite({x, y, x + 1, y + 1});
    return box;
}

TEST(Scale, DeviceEdgesTileAndEveryDevicePixelMapsBackIntoItsLogicalPixel) {
    for (int percent : {100, 125, 150, 175, 200, 250}) {
        const CScale s(percent);
        for (int v = -40; v < 400; ++v) {
            ASSERT_LT(s.toDevice(v), s.toDevice(v + 1)) << percent << " at " << v;
            for (int d = s.toDevice(v); d < s.toDevice(v + 1); ++d) ASSERT_EQ(s.toLogical(d), v) << percent;
        }
    }
    EXPECT_EQ(CScale(150).toDevice(CRect{10, 10, 11, 11}), (CRect{15, 15, 17, 17}));
    EXPECT_EQ(CScale(150).toDevice(CRect{11, 11, 12, 12}), (CRect{17, 17, 18, 18}));
    // Far coordinates are pulled in rather than overflowing.
    EXPECT_GT(CScale(800).toDevice(1 << 29), 0);
    EXPECT_LT(CScale(800).toDevice(-(1 << 29)), 0);
}

TEST(Scale, TheFrameHoldsTheDevicePixelsAndEachViewPaintsItsOwnBlock) {
    for (int percent : {150, 200}) {
        Tree t;
        const CScale s(percent);
        t.root.setScale(s, 200, 150);
        EXPECT_EQ(t.root.width(), 200);
        EXPECT_EQ(t.root.frame().width(), s.toDevice(200));
        EXPECT_EQ(t.root.frame().height(), s.toDevice(150));
        const std::vector<CRect> painted = t.root.paint();
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0], (CRect{0, 0, s.toDevice(200), s.toDevice(150)}));
        // The views keep their logical rectangles and clips.
        EXPECT_EQ(t.c.rect(), (CRect{100, 60, 180, 140}));
        EXPECT_EQ(t.c.lastPaint.bounds(), (CRect{0, 0, 80, 80}));
        EXPECT_EQ(boxOf(t.root.frame(), rgb(0, 0, 200)), s.toDevice(CRect{100, 60, 180, 140})) << percent;
        // A logical invalidation comes back as its device pixels.
        t.c.invalidateRect({5, 5, 6, 6}, false);
        const std::vector<CRect> again = t.root.paint();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0], s.toDevice(CRect{105, 65, 106, 66}));
    }
}

TEST(Scale, PressesAreMappedToLogicalPixelsOnceAtTheRoot) {
    struct Case {
        int percent;
        CPoint device;
        const char* expected;
    };
    const Case cases[] = {
        {200, {140, 120}, "b down 10,10"}, // logical 70,60
        {200, {141, 121}, "b down 10,10"}, // the same logical pixel
        {150, {150, 90}, "c down 0,0"},    // logical 100,60: c's corner
        {150, {149, 89}, "b down 39,9"},   // logical 99,59: still b
        {200, {-10, -10}, ""},             // outside: no view
    };
    for (const Case& c : cases) {
        Tree t;
        t.root.setScale(CScale(c.percent), 200, 150);
        t.root.paint();
        t.log.clear();
        t.root.mouseDown(c.device, false, 0, 0);
        if (c.device.x < 0) {
            EXPECT_TRUE(t.log.lines.empty());
            continue;
        }
        ASSERT_FALSE(t.log.lines.empty());
        EXPECT_EQ(t.log.lines.back(), c.expected) << c.percent;
    }
}

// The double click's distance is logical pixels: at 200 %, eight device
// pixels are the four the threshold allows, and ten are too far.
TEST(Scale, TheDoubleClickDistanceIsMeasuredInLogicalPixels) {
    struct Case {
        CPoint second;
        const char* expected;
    };
    for (const Case& c : {Case{{148, 112}, "b double 14,6"}, Case{{150, 120}, "b down 15,10"}}) {
        Tree t;
        t.root.setScale(CScale(200), 200, 150);
        t.root.mouseDown({140, 120}, false, 0, 0);
        t.root.mouseUp({140, 120}, false, 0);
        t.root.mouseDown(c.second, false, 0, 10);
        EXPECT_EQ(t.log.lines.back(), c.expected);
    }
}

} // namespace
