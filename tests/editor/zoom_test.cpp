// The panel at a zoom: its size through the host, the user's zoom times the
// host's scale, and a picture drawn at the scale rather than stretched.
#include "editor_harness.h"

#include "engine/engine.h"
#include "options/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using vxtest::CEditorHarness;

// editor_test.cpp gets every suite of this program past the splash.

std::pair<int, int> reportedSize(CEditorHarness& h) {
    vst2::ERect* r = nullptr;
    h.dispatch(vst2::effEditGetRect, 0, 0, &r);
    return r ? std::make_pair(r->right - r->left, r->bottom - r->top) : std::make_pair(0, 0);
}

int channelGap(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

TEST(Zoom, TheHostsScaleTimesTheZoomSizesThePanelAndIsAskedOfTheHostAtOnce) {
    struct Case {
        float host; // 0: no content-scale call
        int zoom;
        int w, h;
    };
    const Case cases[] = {
        {0.0f, 100, 784, 546},   {2.0f, 100, 1568, 1092},  {1.5f, 100, 1176, 819},
        {0.0f, 200, 1568, 1092}, {1.25f, 200, 1960, 1365}, {0.0f, 170, 1372, 956}, // 170 is taken as 175
    };
    for (const Case& c : cases) {
        CEditorHarness h;
        if (c.host > 0.0f) {
            EXPECT_EQ(h.plugin->dispatcher(vst2::effVendorSpecific, vst2::kVendorContentScaleIndex,
                                           vst2::kVendorContentScaleValue, nullptr, c.host),
                      1);
        }
        h.editor().setZoom(c.zoom);
        EXPECT_EQ(reportedSize(h), std::make_pair(c.w, c.h)) << c.host << " x " << c.zoom;
    }
    // Applied to the open editor: the host is asked for the new size and the
    // frame follows, while the panel keeps its logical size.
    CEditorHarness h(200);
    EXPECT_EQ(reportedSize(h), std::make_pair(1568, 1092));
    vxtest::sizeRequests.clear();
    h.openPanel();
    h.editor().setZoom(150);
    ASSERT_FALSE(vxtest::sizeRequests.empty());
    EXPECT_EQ(vxtest::sizeRequests.back(), std::make_pair(2352, 1638));
    EXPECT_EQ(h.editor().nativeFrame()->root().frame().width(), 2352);
    EXPECT_EQ(h.editor().currentWidth(), 784);
    h.close();
}

TEST(Zoom, ACallThatIsNotTheContentScaleOrANonsenseFactorChangesNothing) {
    CEditorHarness h;
    EXPECT_EQ(h.plugin->dispatcher(vst2::effVendorSpecific, vst2::kVendorContentScaleIndex, 0, nullptr, 2.0f),
              0);
    EXPECT_EQ(h.plugin->dispatcher(vst2::effVendorSpecific, 0, vst2::kVendorContentScaleValue, nullptr, 2.0f),
              0);
    for (float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(h.plugin->dispatcher(vst2::effVendorSpecific, vst2::kVendorContentScaleIndex,
                                       vst2::kVendorContentScaleValue, nullptr, bad),
                  0);
    EXPECT_EQ(reportedSize(h), std::make_pair(784, 546));
}

TEST(Zoom, TheOptionsZoomAppliesAtOnceAndSetAsDefaultStoresIt) {
    const std::string file = ::testing::TempDir() + "vx_zoom_settings.INI";
    std::remove(file.c_str());
    CSettingsFile::setPathOverride(file);
    CEditorHarness h;
    h.openPanel();
    COptionsDialog& d = h.engine().optionsDialog;
    d.begin();
    EXPECT_EQ(d.zoom, 100);
    vxtest::sizeRequests.clear();
    d.setZoom(200);
    ASSERT_FALSE(vxtest::sizeRequests.empty());
    EXPECT_EQ(vxtest::sizeRequests.back(), std::make_pair(1568, 1092));
    EXPECT_EQ(h.editor().currentZoom(), 200);
    // The field takes what is typed to the nearest choice.
    struct Typed {
        const char* text;
        int zoom;
    };
    for (const Typed& t :
         {Typed{"1", 100}, Typed{"17", 100}, Typed{"170", 175}, Typed{"999", 200}, Typed{"200", 200}}) {
        d.setZoomText(t.text);
        EXPECT_EQ(h.editor().currentZoom(), t.zoom) << t.text;
    }
    // The size fields stay panel pixels.
    d.begin();
    EXPECT_EQ(d.widthText, "784");
    EXPECT_EQ(d.zoomText, "200");
    ASSERT_TRUE(d.setAsDefault());
    EXPECT_EQ(CSettingsFile::read(file).zoom, 200);
    EXPECT_EQ(h.engine().displayZoom, 200);
    d.cancel();
    h.close();
    CSettingsFile::setPathOverride("");
}

// At 200 % the edges of the panel are drawn at that size: next to the strong
// edges of the 100 % picture, a plain 2x upscale of it and ours differ in a
// good share of the pixels (about 17 %: anti-aliased shapes and text; ruled
// lines are alike in both, and a stretched picture would differ nowhere),
// while flat areas are the same picture.
TEST(Zoom, AtTwoHundredPercentEdgesAreDrawnNotStretched) {
    CEditorHarness small;
    small.openPanel();
    CEditorHarness large(200);
    large.openPanel();
    ASSERT_EQ(large.deviceWidth, 1568);
    ASSERT_EQ(large.deviceHeight, 1092);
    auto upscaled = [&](int x, int y) { return small.devicePixel(x / 2, y / 2); };
    long edges = 0, edgesDiffer = 0, flats = 0, flatsAlike = 0;
    for (int y = 1; y + 1 < CEditorHarness::kHeight; ++y)
        for (int x = 1; x + 1 < CEditorHarness::kWidth; ++x) {
            const std::uint32_t p = small.devicePixel(x, y);
            int around = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i)
                    around = std::max(around, channelGap(p, small.devicePixel(x + i, y + j)));
            int differ = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    if (channelGap(large.devicePixel(2 * x + i, 2 * y + j), upscaled(2 * x + i, 2 * y + j)) >
                        24)
                        ++differ;
            if (around > 96) {
                edges += 4;
                edgesDiffer += differ;
            } else if (around <= 4) {
                flats += 4;
                flatsAlike += 4 - differ;
            }
        }
    ASSERT_GT(edges, 10000);
    EXPECT_GT(double(edgesDiffer) / double(edges), 0.10) << edgesDiffer << " of " << edges;
    EXPECT_GT(double(flatsAlike) / double(flats), 0.95) << flatsAlike << " of " << flats;
    small.close();
    large.close();
}

} // namespace
