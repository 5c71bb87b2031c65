/*
 * Checks the embedded font, text measuring, drawing into a bitmap and UTF-8 decoding. Most drawing
 * tests render onto a plain background and look at which pixels changed, or compare two whole
 * bitmaps that must be equal. One test hashes a fixed sample to pin the exact pixels, and another
 * draws from two threads at once. Ink is recognised only as a colour other than kBack, so text
 * must not be drawn in that colour.
 */
#include "platform/gui/draw_context.h"
#include "platform/gui/font_rasteriser.h"
#include "platform/gui/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vx::gui;

namespace {

constexpr CColour kBack = rgb(212, 208, 200);
constexpr CColour kText = rgb(0, 0, 0);

bool paintedOutside(const CBitmap& b, const CRect& box) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (!box.contains(x, y) && b.pixel(x, y) != kBack) return true;
    return false;
}

int paintedCount(const CBitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) != kBack;
    return n;
}

// Starts from a new bitmap of fixed size each time, so two results are equal exactly when the
// drawing was the same.
CBitmap render(std::string_view s, const CRect& box, bool ellipsis,
               int height = CDrawContext::kUiTextHeight) {
    CBitmap b(200, 40, kBack);
    CDrawContext dc(b);
    dc.text(s, box, kText, ellipsis, height);
    return b;
}

TEST(UiFont, IsEmbeddedWithItsLicence) {
    const CResourceData font = uiFontFile();
    ASSERT_NE(font.data, nullptr);
    ASSERT_GT(font.size, 100000u);
    EXPECT_EQ(std::memcmp(font.data, "\x00\x01\x00\x00", 4), 0); // TrueType outlines
    const CResourceData licence = uiFontLicence();
    ASSERT_NE(licence.data, nullptr);
    const std::string text(reinterpret_cast<const char*>(licence.data), licence.size);
    EXPECT_NE(text.find("Bitstream"), std::string::npos);
    // The terminator is not counted in size, so the byte just after the data must exist and be
    // zero.
    EXPECT_EQ(licence.data[licence.size], 0); // ends like a C string
    EXPECT_TRUE(CFontRasteriser::uiFont().valid());
}

TEST(UiFont, WidthGrowsWithEveryCharacter) {
    const std::string s = "Filter Cutoff 1.25 kHz, Resonance: AVA To Ty 0-9";
    int previous = 0;
    // Pairs such as AV and Ty are ones that kerning draws together; even so, each added character,
    // spaces included, must make the text wider.
    for (std::size_t n = 1; n <= s.size(); ++n) {
        const int w = textWidth(s.substr(0, n));
        EXPECT_GT(w, previous) << n;
        previous = w;
    }
    EXPECT_EQ(textWidth(""), 0);
    EXPECT_LT(textWidth("Cutoff", 10), textWidth("Cutoff", 13));
    // Heights of 0 and 100000 are outside what the font will draw, and measure as no width.
    EXPECT_EQ(textWidth("x", 0), 0);
    EXPECT_EQ(textWidth("x", 100000), 0);
}

TEST(UiFont, TextFitsA13PixelLineFromTheTopOfTheBox) {
    const CRect box{10, 5, 190, 18};
    const CBitmap b = render("Hgjpqy|", box, false);
    EXPECT_FALSE(paintedOutside(b, box));
    // Ink reaches the top rows (capitals) and the bottom rows (descenders).
    int top = 40, bottom = -1;
    // With no ink at all, top stays 40 and bottom -1, and both checks below fail. The box covers
    // rows 5 to 17, so ink must start by row 7 and reach row 15.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (b.pixel(x, y) != kBack) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_LE(top, box.top + 2);
    EXPECT_GE(bottom, box.bottom - 3);
}

TEST(UiFont, LongTextEndsWithDotsInsideTheBox) {
    const std::string s = "Sample slot 3: a rather long file name.wav";
    const CRect box{4, 4, 84, 20};
    CBitmap b(200, 40, kBack);
    CDrawContext dc(b);
    const int drawn = dc.text(s, box, kText);
    EXPECT_FALSE(paintedOutside(b, box));
    EXPECT_LE(drawn, box.width());
    // The longest prefix that fits with the dots, drawn as plain text.
    std::size_t keep = 0;
    while (keep < s.size() && textWidth(s.substr(0, keep + 1) + "...") <= box.width()) ++keep;
    // With no character kept, the comparison below would be between dots alone and prove little
    // about the cut.
    ASSERT_GT(keep, 0u);
    EXPECT_EQ(b, render(s.substr(0, keep) + "...", box, false));
    // The returned width counts the dots as well as the kept characters.
    EXPECT_EQ(drawn, textWidth(s.substr(0, keep) + "..."));
}

TEST(UiFont, ShortTextHasNoDotsAndBoxesClipWithoutThem) {
    const CRect wide{4, 4, 190, 20};
    EXPECT_EQ(render("Decay", wide, true), render("Decay", wide, false));
    // Shows that dots would be noticed, so the equality above is not an accident of the box.
    EXPECT_NE(render("Decay", wide, true), render("Decay...", wide, false));
    // Without ellipsis a long text is cut at the box edge.
    const CRect narrow{4, 4, 30, 20};
    const CBitmap cut = render("Sample slot name", narrow, false);
    EXPECT_FALSE(paintedOutside(cut, narrow));
    EXPECT_GT(paintedCount(cut), 10);
    // A box too narrow even for the dots draws what fits of them.
    const CRect tiny{4, 4, 7, 20};
    EXPECT_FALSE(paintedOutside(render("Sample", tiny, true), tiny));
}

TEST(UiFont, TextObeysTheClipRegion) {
    CBitmap b(200, 40, kBack);
    CDrawContext dc(b, {20, 10}, CRegion(b.bounds()));
    CRegion clip(CRect{0, 0, 30, 6});
    clip.unite(CRect{40, 6, 60, 13});
    dc.setClip(clip);
    dc.text("Resonance Resonance", {0, 0, 150, 13}, kText);
    // The clip was set in the context's coordinates, whose origin lies at (20, 10) in the bitmap.
    // Moved by that much, its first part covers 20,10 to 50,16 and can be compared with bitmap
    // pixels.
    clip.offset(20, 10);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            EXPECT_TRUE(b.pixel(x, y) == kBack || clip.contains(x, y)) << x << "," << y;
    // Without this, a context that drew nothing would pass the loop above.
    EXPECT_GT(paintedCount(b), 20);
}

TEST(UiFont, AntiAliasedEdgesBlendWithTheBackground) {
    const CBitmap b = render("O", {0, 0, 40, 13}, false);
    int partial = 0, darkest = 255;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 40; ++x) {
            const CColour c = b.pixel(x, y);
            if (c == kBack) continue;
            // The text is black on light grey, so red alone measures coverage: 212 is bare
            // background, and below 80 is mostly ink.
            darkest = std::min(darkest, redOf(c));
            if (c != kText) ++partial;
            // Between text and background in every channel.
            EXPECT_LE(redOf(c), redOf(kBack));
            EXPECT_LE(greenOf(c), greenOf(kBack));
            EXPECT_LE(blueOf(c), blueOf(kBack));
        }
    EXPECT_GT(partial, 4);
    EXPECT_LT(darkest, 80);
}

struct Utf8Case {
    const char* bytes;
    std::vector<char32_t> want;
};

TEST(UiFont, DecodesUtf8AndReplacesBadBytes) {
    // Each byte that cannot be used gives one U+FFFD, and decoding resumes at the next byte. The
    // last case is written as two literals because a hex escape takes in all hex digits that
    // follow, and would swallow the a.
    const Utf8Case cases[] = {
        {"A\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", {U'A', 0xe9, 0x20ac, 0x1d11e}},
        {"\x80", {0xfffd}},                                     // lone continuation byte
        {"\xc3", {0xfffd}},                                     // truncated
        {"\xe2\x82", {0xfffd, 0xfffd}},                         // truncated, its tail stands alone
        {"\xc0\xaf", {0xfffd, 0xfffd}},                         // overlong
        {"\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}},             // surrogate
        {"\xf4\x90\x80\x80", {0xfffd, 0xfffd, 0xfffd, 0xfffd}}, // beyond U+10FFFF
        {"\xff"
         "a",
         {0xfffd, U'a'}},
    };
    for (const Utf8Case& c : cases) {
        const std::string_view s(c.bytes);
        std::vector<char32_t> got;
        // nextCodePoint() moves i itself, so it must advance even on a bad byte or this loop would
        // never end.
        for (std::size_t i = 0; i < s.size();) got.push_back(nextCodePoint(s, i));
        EXPECT_EQ(got, c.want) << c.bytes;
        EXPECT_GT(textWidth(s), 0);
    }
    // A code point the font lacks still takes room (the missing glyph).
    EXPECT_GT(textWidth("\xf3\xbf\xbf\xbd"), 0);
    // These bytes are valid UTF-8 for U+FFFFD, a private-use code point, so the missing glyph must
    // be drawn with visible ink.
    EXPECT_GT(paintedCount(render("\xf3\xbf\xbf\xbd", {0, 0, 40, 13}, false)), 5);
}

// FNV-1a of the pixels: the same on every build and target, since text
// must look identical everywhere. A deliberate change to the font or its
// rendering changes this figure; look at the text before updating it.
std::uint32_t hashPixels(const CBitmap& b) {
    std::uint32_t h = 2166136261u;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const CColour c = b.pixel(x, y);
            // Bytes are taken from the colour by shifting, lowest first, so the hash does not
            // depend on the machine's byte order. The top byte is left out.
            for (int k = 0; k < 3; ++k) h = (h ^ ((c >> (8 * k)) & 0xff)) * 16777619u;
        }
    return h;
}

// The hash below covers all of this: default height, a height of 10 with characters beyond ASCII,
// and a line too long for its 58 pixel box. Any change here changes the expected figure.
CBitmap sample() {
    CBitmap b(200, 40, kBack);
    CDrawContext dc(b);
    dc.text("Cutoff 1.25 kHz AVATy", {2, 1, 198, 14}, kText);
    dc.text("Pattern 12 \xc3\x9c\xe2\x82\xac", {2, 15, 198, 28}, rgb(200, 30, 60), true, 10);
    dc.text("Drive +3 dB, a long line", {2, 27, 60, 40}, rgb(255, 255, 255));
    return b;
}

TEST(UiFont, PixelsAreTheSameOnEveryTarget) {
    EXPECT_EQ(hashPixels(sample()), 3930133156u);
}

TEST(UiFont, TwoThreadsFillTheCacheAndDrawTheSameText) {
    // Heights nothing else uses yet, so both threads add glyphs at once.
    auto drawAll = [](std::vector<CBitmap>& out) {
        for (int h = 20; h < 36; ++h)
            out.push_back(render("Threads 0123 \xc3\x9f\xe2\x82\xac", {0, 0, 200, 40}, false, h));
    };
    // Each thread fills its own vector. The reference is drawn after both joins, so a glyph
    // damaged or mixed up by the simultaneous filling shows as a difference.
    std::vector<CBitmap> a, b, want;
    std::thread ta([&] { drawAll(a); });
    std::thread tb([&] { drawAll(b); });
    ta.join();
    tb.join();
    drawAll(want);
    EXPECT_EQ(a, want);
    EXPECT_EQ(b, want);
}

} // namespace
