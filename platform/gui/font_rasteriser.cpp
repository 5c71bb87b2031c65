/*
 * Turns UTF-8 text into positioned, anti-aliased glyphs of one embedded font, with stb_truetype
 * reading the outlines. A layout decodes one code point at a time, maps it to a glyph index, adds
 * kerning and advances in font units and rounds each pen position to a pixel. The constructor
 * loads the font metrics and sets ok last; until then baseline and layout return 0. Impl's caches
 * fill on demand and its helpers take no lock, so baseline and layout hold the mutex before
 * calling them.
 */
#include "platform/gui/font_rasteriser.h"

#include "platform/gui/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

// The outline rasteriser needs only sqrt, floor and ceil, which IEEE
// arithmetic makes exact on every runtime. Only the signed-distance
// renderer, which is never called, uses pow and cos; keeping those away from
// the C runtime makes sure no pixel can depend on which one a build links.
namespace {
double vxUnusedMath(double) {
    return 0.0;
}
} // namespace
// These must stand before the include: stb_truetype supplies its own math wherever a macro is not
// yet defined.
#define STBTT_sqrt(x) std::sqrt(x)
#define STBTT_pow(x, y) vxUnusedMath(x)
#define STBTT_cos(x) vxUnusedMath(x)
#define STBTT_acos(x) vxUnusedMath(x)
#define STBTT_fmod(x, y) std::fmod(x, y)
#define STBTT_fabs(x) std::fabs(x)
#define STBTT_ifloor(x) int(std::floor(x))
#define STBTT_iceil(x) int(std::ceil(x))
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace vx::gui {

namespace {

constexpr char32_t kReplacement = 0xfffd;

// Round half up, the same on every target (pen positions are whole pixels).
int roundPixels(double v) {
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return int(std::floor(v + 0.5));
}

} // namespace

// The caller must pass i below s.size(), since the first byte is read unchecked. Each path moves i
// by at least one, so a loop over the text ends.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = (unsigned char)s[i];
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // least is the smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80,
    // and so is refused as overlong.
    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((b0 & 0xe0) == 0xc0) {
        extra = 1, cp = b0 & 0x1f, least = 0x80;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2, cp = b0 & 0x0f, least = 0x800;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3, cp = b0 & 0x07, least = 0x10000;
    } else {
        // Stray continuation bytes (80 to BF) and the bytes F8 to FF end up here.
        ++i;
        return kReplacement;
    }
    // The difference counts the lead byte too, so extra + 1 bytes are needed: E2 82 at the end of
    // the text leaves 2 with extra 2 and is truncated.
    if (s.size() - i <= std::size_t(extra)) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = (unsigned char)s[i + std::size_t(k)];
        if ((b & 0xc0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E2 41 gives U+FFFD and then 'A'.
            ++i;
            return kReplacement;
        }
        // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++i;
        return kReplacement;
    }
    i += std::size_t(extra) + 1;
    return cp;
}

struct CFontRasteriser::Impl {
    // One entry per pixel height. Both maps are node based, so a CGlyph keeps its address while
    // others are added, which the pointers in a placement rely on.
    struct Size {
        double scale = 0;
        int baseline = 0;
        std::unordered_map<int, CGlyph> glyphs;
    };

    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int xHeight = 0; // font units, top of the flat of 'x'
    std::mutex lock;
    std::map<int, Size> sizes;
    int asciiGlyph[128];
    std::unordered_map<char32_t, int> glyphOf;
    std::unordered_map<int, int> advanceOf;
    std::unordered_map<std::uint32_t, int> kernOf;

    int glyphIndex(char32_t cp) {
        if (cp < 128) return asciiGlyph[cp];
        auto it = glyphOf.find(cp);
        if (it != glyphOf.end()) return it->second;
        // Zero, the font's missing glyph, for anything it does not have.
        const int g = stbtt_FindGlyphIndex(&info, int(cp));
        glyphOf.emplace(cp, g);
        return g;
    }
    int advance(int g) {
        auto it = advanceOf.find(g);
        if (it != advanceOf.end()) return it->second;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        advanceOf.emplace(g, adv);
        return adv;
    }
    int kern(int a, int b) {
        // Glyph indices fit in 16 bits, so an ordered pair fits one key: 3 followed by 5 is
        // 0x00030005, a different entry from 5 followed by 3.
        const std::uint32_t key = (std::uint32_t(a) << 16) | std::uint32_t(b & 0xffff);
        auto it = kernOf.find(key);
        if (it != kernOf.end()) return it->second;
        const int k = stbtt_GetGlyphKernAdvance(&info, a, b);
        kernOf.emplace(key, k);
        return k;
    }
    Size& size(int pixelHeight) {
        auto it = sizes.find(pixelHeight);
        if (it != sizes.end()) return it->second;
        Size& s = sizes[pixelHeight];
        // The whole line, ascent to descent, fits the pixel height (give or
        // take the rounding below).
        s.scale = double(pixelHeight) / double(ascent - descent);
        // Unhinted glyphs look sharpest when the tops of the lower-case
        // letters fall on a pixel edge, so the x-height is made whole.
        if (xHeight > 0) s.scale = std::max(1, roundPixels(xHeight * s.scale)) / double(xHeight);
        // With ascent 1900, descent -500 and x-height 1100 at 13 pixels, the first scale makes the
        // x-height 5.96 pixels; it becomes 6, the scale 6/1100 and the baseline 10.
        s.baseline = roundPixels(ascent * s.scale);
        return s;
    }
    const CGlyph* glyph(Size& s, int g) {
        auto it = s.glyphs.find(g);
        if (it != s.glyphs.end()) return &it->second;
        CGlyph& out = s.glyphs[g];
        const auto scale = float(s.scale);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
        // A glyph without an outline, such as a space, stays cached with zero size and no
        // coverage; its advance still moves the pen.
        if (x1 > x0 && y1 > y0) {
            out.left = x0;
            out.top = y0;
            out.width = x1 - x0;
            out.height = y1 - y0;
            out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0);
            stbtt_MakeGlyphBitmap(&info, out.coverage.data(), out.width, out.height, out.width, scale, scale,
                                  g);
        }
        return &out;
    }
};

CFontRasteriser& CFontRasteriser::uiFont() {
    static CFontRasteriser font;
    return font;
}

CFontRasteriser::CFontRasteriser() : impl(std::make_unique<Impl>()) {
    const CResourceData file = uiFontFile();
    // stb_truetype keeps pointing into these bytes instead of copying them, so they must outlive
    // the font.
    if (!file.data || file.size == 0) return;
    if (stbtt_InitFont(&impl->info, file.data, stbtt_GetFontOffsetForIndex(file.data, 0)) == 0) return;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &lineGap);
    // size() divides by this difference.
    if (impl->ascent - impl->descent <= 0) return;
    for (int c = 0; c < 128; ++c) impl->asciiGlyph[c] = stbtt_FindGlyphIndex(&impl->info, c);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Without a usable 'x', xHeight stays 0 and size() skips the snapping to whole pixels.
    if (stbtt_GetGlyphBox(&impl->info, impl->asciiGlyph[int('x')], &x0, &y0, &x1, &y1) && y1 > 0)
        impl->xHeight = y1;
    ok = true;
}

CFontRasteriser::~CFontRasteriser() = default;

int CFontRasteriser::baseline(int pixelHeight) {
    // Checked before the cache is touched, so sizes never holds more than kMaxPixelHeight entries.
    if (!ok || pixelHeight < 1 || pixelHeight > kMaxPixelHeight) return 0;
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->size(pixelHeight).baseline;
}

int CFontRasteriser::layout(std::string_view utf8, int pixelHeight, std::vector<CGlyphPlacement>& out) {
    out.clear();
    if (!ok || pixelHeight < 1 || pixelHeight > kMaxPixelHeight) return 0;
    std::lock_guard<std::mutex> guard(impl->lock);
    Impl::Size& s = impl->size(pixelHeight);
    // Summing in font units keeps rounding errors from piling up: three advances of 5.45 pixels
    // put the pen at 5, 11 and 16, where adding rounded advances would give 5, 10 and 15.
    long long pen = 0; // font units
    // -1 means no glyph yet; 0 would not do, being the valid index of the missing glyph.
    int previous = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        const int g = impl->glyphIndex(nextCodePoint(utf8, i));
        // Added before x is taken, so kerning shifts this glyph while the previous placement's end
        // stays without it.
        if (previous >= 0) pen += impl->kern(previous, g);
        CGlyphPlacement p;
        p.glyph = impl->glyph(s, g);
        p.x = roundPixels(double(pen) * s.scale);
        pen += impl->advance(g);
        p.end = roundPixels(double(pen) * s.scale);
        // nextCodePoint has already moved i past the character.
        p.byteEnd = i;
        out.push_back(p);
        previous = g;
    }
    // The width is the final pen position, not the edge of the ink, so trailing spaces count.
    return out.empty() ? 0 : out.back().end;
}

} // namespace vx::gui
