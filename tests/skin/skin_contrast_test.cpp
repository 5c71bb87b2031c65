// The printing of the panel picture, read from the skin generator: every
// text and icon stands out from what is behind it and stays on its card,
// and the printing that shows with a control that can hide stays inside the
// bitmap it shows in.
#include "editor/panel_layout.h"
#include "tools/skin/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// Relative luminance of an sRGB colour given in 0..255 channels (WCAG 2).
double luminance(double r, double g, double b) {
    auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrast(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double luminanceOf(vx::gui::CColour c) {
    return luminance(double((c >> 16) & 0xff), double((c >> 8) & 0xff), double(c & 0xff));
}

TEST(SkinContrast, TheRatioFollowsTheWcagFormula) {
    struct Case {
        int r, g, b;
        double againstBlack;
    };
    // White on black is 21 : 1; mid grey 128 sits at 5.32 : 1.
    const Case cases[] = {{255, 255, 255, 21.0}, {0, 0, 0, 1.0}, {128, 128, 128, 5.317}};
    for (const Case& c : cases)
        EXPECT_NEAR(contrast(luminance(c.r, c.g, c.b), 0.0), c.againstBlack, 0.01) << c.r;
}

std::string describe(const skin::CPrint& p) {
    return (p.text.empty() ? std::string("icon") : p.text) + " at " + std::to_string(p.box.x) + "," +
           std::to_string(p.box.y) + " " + std::to_string(p.box.width) + "x" + std::to_string(p.box.height);
}

// WCAG's least contrast for text of ordinary size.
constexpr double kLeastContrast = 4.5;

TEST(SkinContrast, EveryPrintedTextAndIconReachesFourAndAHalfToOneAgainstWhatIsBehindIt) {
    const std::vector<skin::CPrint> prints = skin::panelPrints();
    ASSERT_GT(prints.size(), 50u);
    std::map<CPanelCutout, vx::gui::CBitmap> behind;
    for (const skin::CPrint& p : prints) {
        auto at = behind.find(p.cutout);
        if (at == behind.end())
            at = behind.emplace(p.cutout, skin::panelUnprinted(p.cutout).toBitmap()).first;
        const vx::gui::CBitmap& ground = at->second;
        const double ink = luminance(p.colour.r, p.colour.g, p.colour.b);
        // Every print is lighter than the panel: the brightest pixel behind
        // its capitals is the worst case.
        double worst = 1e9;
        for (int y = p.box.y; y < p.box.bottom(); ++y)
            for (int x = p.box.x; x < p.box.right(); ++x)
                if (ground.bounds().contains(x, y))
                    worst = std::min(worst, contrast(ink, luminanceOf(ground.pixel(x, y))));
        EXPECT_GE(worst, kLeastContrast) << describe(p);
    }
}

TEST(SkinContrast, APrintOnASectionStaysInsideItsEdge) {
    std::size_t n = 0;
    const CPanelSection* sections = panelSections(n);
    for (const skin::CPrint& p : skin::panelPrints())
        for (std::size_t i = 0; i < n; ++i) {
            const CPanelRect r = sections[i].rect;
            const CPanelRect inner{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
            if (p.box.overlaps(r)) {
                EXPECT_TRUE(p.box.inside(inner)) << describe(p) << " on " << sections[i].title;
            }
        }
}

TEST(SkinContrast, EachCutoutHoldsAllItsPrintingAndMeetsNoOther) {
    std::size_t n = 0;
    const CPanelCutoutPlace* places = panelCutouts(n);
    const std::vector<skin::CCutoutPicture> pictures = skin::cutoutPictures(skin::panelPicture());
    ASSERT_EQ(pictures.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const skin::CCutoutPicture& c = pictures[i];
        EXPECT_GT(c.ink.width, 0) << "bitmap " << c.place.bitmapId << " shows nothing of its own";
        EXPECT_TRUE(c.ink.inside(c.place.rect))
            << "bitmap " << c.place.bitmapId << ": printing at " << c.ink.x << "," << c.ink.y << " "
            << c.ink.width << "x" << c.ink.height;
        EXPECT_EQ(c.picture.width(), c.place.rect.width);
        EXPECT_EQ(c.picture.height(), c.place.rect.height);
        // Two shown at once must not paint over each other's printing.
        for (std::size_t j = i + 1; j < n; ++j)
            EXPECT_FALSE(places[i].rect.overlaps(places[j].rect))
                << places[i].bitmapId << " / " << places[j].bitmapId;
    }
}

} // namespace
