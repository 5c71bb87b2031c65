#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace vx::gui {

// One glyph rendered at one pixel height: 8-bit coverage, placed relative
// to the pen on the baseline (top < 0 is above it).
struct CGlyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage; // width * height, rows top to bottom
};

// A glyph of a laid-out line: its pen position, the pen after it, and the
// end of its character in the text's bytes.
struct CGlyphPlacement {
    const CGlyph* glyph = nullptr;
    int x = 0;
    int end = 0;
    std::size_t byteEnd = 0;
};

// The bundled UI font (stb_truetype) with a glyph cache per pixel height.
// Pen positions are whole pixels and glyphs are rendered once per height,
// so a text looks the same wherever it is drawn. The cache is shared by
// every instance of the process and guarded by a mutex; glyphs are never
// evicted, so the pointers a layout returns stay valid.
class CFontRasteriser {
public:
    // [any] The one instance over the embedded font.
    static CFontRasteriser& uiFont();

    // [any] False when the embedded font could not be read (nothing draws).
    bool valid() const { return ok; }
    // [any] Rows from the top of a line to the baseline.
    int baseline(int pixelHeight);
    // [any] Lays out UTF-8 text from pen 0 (out is replaced); returns the
    // width of the line. Heights outside 1..kMaxPixelHeight lay out nothing.
    int layout(std::string_view utf8, int pixelHeight, std::vector<CGlyphPlacement>& out);
    static constexpr int kMaxPixelHeight = 256;

    CFontRasteriser(const CFontRasteriser&) = delete;
    CFontRasteriser& operator=(const CFontRasteriser&) = delete;

private:
    CFontRasteriser();
    ~CFontRasteriser();
    struct Impl;
    std::unique_ptr<Impl> impl;
    bool ok = false;
};

// [any] The code point at s[i] (i moves past it); invalid or truncated
// sequences, overlong forms and surrogates give U+FFFD and skip one byte.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

} // namespace vx::gui
