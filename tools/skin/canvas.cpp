/*
 * Software drawing for the skin pictures: callers give panel units, and a CCanvas stores its
 * pixels at a device size taken from the current draw scale when it is made, so setDrawScale has
 * to run before the canvases are created. The functions line, disc, roundRect and polygon reduce a
 * shape to an inside test and a Shade and hand both to paint, which samples coverage and blends.
 * Text goes another way: it is rasterised at device size into a mask and blended pixel by pixel.
 * Colours stay floating point until toBitmap rounds and limits them for the PNG and BMP writers.
 */
#include "tools/skin/canvas.h"

#include "platform/gui/bmp_file.h"
#include "platform/gui/font_rasteriser.h"
#include "platform/gui/png_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace skin {

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

namespace {
int currentScale = 100;
} // namespace

void setDrawScale(int percent) {
    currentScale = std::clamp(percent, 25, 800);
}

int drawScale() {
    return currentScale;
}

CCanvas::CCanvas(int width, int height, Rgb fill) : w(width), h(height), pc(currentScale) {
    dw = dev(width);
    dh = dev(height);
    px.assign(std::size_t(dw) * std::size_t(dh), fill);
}

// Rounds panel units to device pixels, halves upwards: at 150 % the edges 0, 1, 2, 3 become 0, 2,
// 3, 5. Negative values need the floor written out, as integer division cuts towards zero: -1 at
// 110 % gives n = -60, which must become -1, not 0.
int CCanvas::dev(int v) const {
    if (pc == 100) return v;
    const long long n = (long long)v * pc + 50;
    return int(n >= 0 ? n / 100 : -((-n + 99) / 100));
}

void CCanvas::setDevice(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= dw || y >= dh) return;
    px[std::size_t(y) * std::size_t(dw) + std::size_t(x)] = c;
}

void CCanvas::blendDevice(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= dw || y >= dh || a <= 0.0f) return;
    Rgb& p = px[std::size_t(y) * std::size_t(dw) + std::size_t(x)];
    p = mix(p, c, std::min(a, 1.0f));
}

void CCanvas::set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    if (pc == 100) {
        px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c;
        return;
    }
    // The unit runs to the start of the next one, so neighbours meet without gap or overlap even
    // where their widths differ by a pixel. Below 100 % a unit may cover no pixel at all.
    for (int j = dev(y); j < dev(y + 1); ++j)
        for (int i = dev(x); i < dev(x + 1); ++i) setDevice(i, j, c);
}

void CCanvas::blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
    for (int j = dev(y); j < dev(y + 1); ++j)
        for (int i = dev(x); i < dev(x + 1); ++i) blendDevice(i, j, c, a);
}

void CCanvas::fill(int x, int y, int width, int height, Rgb c) {
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) set(i, j, c);
}

// Copies device pixels one to one, without resampling, so a source at another scale keeps its own
// pixel size. Positions are in panel units, each converted by the canvas it belongs to. Pixels
// equal to key are skipped; the match is exact, so an edge blended with the key colour is copied.
void CCanvas::copyFrom(const CCanvas& src, int sx, int sy, int width, int height, int dx, int dy,
                       const Rgb* key) {
    const int x0 = src.dev(sx), y0 = src.dev(sy);
    const int cw = src.dev(sx + width) - x0, ch = src.dev(sy + height) - y0;
    const int tx = dev(dx), ty = dev(dy);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            if (x0 + x < 0 || y0 + y < 0 || x0 + x >= src.dw || y0 + y >= src.dh) continue;
            const Rgb c = src.atDevice(x0 + x, y0 + y);
            if (key && c.r == key->r && c.g == key->g && c.b == key->b) continue;
            setDevice(tx + x, ty + y, c);
        }
}

namespace {
int channel(float v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}
} // namespace

vx::gui::CBitmap CCanvas::toBitmap() const {
    vx::gui::CBitmap b(dw, dh);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            const Rgb c = atDevice(x, y);
            b.setPixel(x, y, vx::gui::rgb(channel(c.r), channel(c.g), channel(c.b)));
        }
    return b;
}

CCanvas CCanvas::fromBitmap(const vx::gui::CBitmap& b) {
    // The constructor reads the shared scale, so it is 100 for this one call, giving one canvas
    // pixel per bitmap pixel. The canvas keeps that scale afterwards.
    const int was = currentScale;
    currentScale = 100;
    CCanvas c(b.width(), b.height());
    currentScale = was;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const vx::gui::CColour p = b.pixel(x, y);
            c.set(x, y, rgb(vx::gui::redOf(p), vx::gui::greenOf(p), vx::gui::blueOf(p)));
        }
    return c;
}

// Share of the pixel inside the shape, from a 4 by 4 grid of points at 0.125, 0.375, 0.625 and
// 0.875 of its width and height. A pixel cut down the middle gets 8 / 16 = 0.5.
float coverage(int x, int y, const Inside& inside) {
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (inside(float(x) + (float(i) + 0.5f) * 0.25f, float(y) + (float(j) + 0.5f) * 0.25f)) ++n;
    return float(n) / 16.0f;
}

float deviceCoverage(const CCanvas& c, int x, int y, const Inside& inside) {
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (inside(c.toPanel(float(x) + (float(i) + 0.5f) * 0.25f),
                       c.toPanel(float(y) + (float(j) + 0.5f) * 0.25f)))
                ++n;
    return float(n) / 16.0f;
}

// The box is in panel units, x1 and y1 included. It only limits which pixels are tested, so it
// must enclose the shape or the shape is cut off. Both inside and shade receive panel coordinates
// at any scale; the colour is taken once, at the pixel's centre.
void paint(CCanvas& c, int x0, int y0, int x1, int y1, const Inside& inside, const Shade& shade,
           float opacity) {
    if (c.percent() != 100) {
        // The device pixels of the panel box, each sampled where it lies.
        const int dx0 = std::max(c.dev(x0), 0), dy0 = std::max(c.dev(y0), 0);
        const int dx1 = std::min(c.dev(x1 + 1), c.deviceWidth()),
                  dy1 = std::min(c.dev(y1 + 1), c.deviceHeight());
        for (int y = dy0; y < dy1; ++y)
            for (int x = dx0; x < dx1; ++x) {
                const float a = deviceCoverage(c, x, y, inside);
                if (a > 0.0f)
                    c.blendDevice(x, y, shade(c.toPanel(float(x) + 0.5f), c.toPanel(float(y) + 0.5f)),
                                  a * opacity);
            }
        return;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, c.width() - 1);
    y1 = std::min(y1, c.height() - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float a = coverage(x, y, inside);
            if (a > 0.0f) c.blend(x, y, shade(float(x) + 0.5f, float(y) + 0.5f), a * opacity);
        }
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len = dx * dx + dy * dy;
    // Projects the point onto the segment. The clamp below makes points past an end measure to
    // that end, which gives line its round ends. A segment of no length has t = 0, so line draws a
    // dot.
    float t = len > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

void line(CCanvas& c, float ax, float ay, float bx, float by, float width, Rgb colour, float opacity) {
    const float r = width * 0.5f;
    paint(
        c, int(std::floor(std::min(ax, bx) - r)), int(std::floor(std::min(ay, by) - r)),
        int(std::ceil(std::max(ax, bx) + r)), int(std::ceil(std::max(ay, by) + r)),
        [=](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) <= r; }, flat(colour), opacity);
}

void disc(CCanvas& c, float cx, float cy, float radius, const Shade& shade, float opacity) {
    paint(
        c, int(std::floor(cx - radius)), int(std::floor(cy - radius)), int(std::ceil(cx + radius)),
        int(std::ceil(cy + radius)),
        [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; }, shade,
        opacity);
}

void roundRect(CCanvas& c, float x0, float y0, float x1, float y1, float radius, const Shade& shade,
               float opacity) {
    paint(
        c, int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)),
        [=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            // How far the point lies beyond the inner rectangle, 0 along the straight sides, so
            // the circle test matters only in the corners. With x0 = y0 = 0 and radius 4, point
            // (1, 1) gives 9 + 9 = 18 > 16, outside; (2, 2) gives 8, inside.
            const float qx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            const float qy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return qx * qx + qy * qy <= radius * radius;
        },
        shade, opacity);
}

bool insidePolygon(const std::vector<float>& xy, float x, float y) {
    bool in = false;
    const std::size_t n = xy.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // Even-odd rule: an edge crossed to the right of the point flips the answer. The same
        // strict comparison at both ends counts a shared corner once and skips level edges, so yj
        // - yi is not 0 in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

void polygon(CCanvas& c, const std::vector<float>& xy, const Shade& shade, float opacity) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        x0 = std::min(x0, xy[i]);
        x1 = std::max(x1, xy[i]);
        y0 = std::min(y0, xy[i + 1]);
        y1 = std::max(y1, xy[i + 1]);
    }
    paint(
        c, int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)),
        [&](float x, float y) { return insidePolygon(xy, x, y); }, shade, opacity);
}

Shade flat(Rgb c) {
    return [c](float, float) { return c; };
}

Shade vertical(float y0, Rgb top, float y1, Rgb bottom) {
    // Rows beyond y0 and y1 keep the end colours. The two must differ, since their distance is the
    // divisor.
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

namespace {

struct Glyphs {
    std::vector<vx::gui::CGlyphPlacement> line;
    int width = 0;
};

Glyphs layout(std::string_view s, const TextStyle& style) {
    Glyphs g;
    g.width = vx::gui::CFontRasteriser::uiFont().layout(s, style.pixelHeight, g.line);
    // Tracking goes between glyphs, not after the last, and bold adds the pixel by which mask
    // shifts its second pass: five bold glyphs with tracking 2 add 4 * 2 + 1 = 9.
    if (!g.line.empty()) g.width += style.tracking * int(g.line.size() - 1) + (style.bold ? 1 : 0);
    return g;
}

// Coverage of a laid-out line in a box of its own: baseline at row base.
struct Mask {
    int width = 0, height = 0, base = 0;
    std::vector<float> a;
};

// The style at the canvas's scale: the height rasterised at its device size.
TextStyle scaled(const TextStyle& s, int percent) {
    if (percent == 100) return s;
    TextStyle t = s;
    // At least one pixel high, however small the scale; a height of 9 at 150 % becomes 1400 / 100
    // = 14.
    t.pixelHeight = std::max(1, (s.pixelHeight * percent + 50) / 100);
    t.tracking = (s.tracking * percent + 50) / 100;
    return t;
}

Mask mask(std::string_view s, const TextStyle& style) {
    const Glyphs g = layout(s, style);
    vx::gui::CFontRasteriser& font = vx::gui::CFontRasteriser::uiFont();
    Mask m;
    m.base = font.baseline(style.pixelHeight);
    m.width = g.width + 2;
    m.height = style.pixelHeight + 2;
    m.a.assign(std::size_t(m.width) * std::size_t(m.height), 0.0f);
    int extra = 0;
    for (const auto& p : g.line) {
        const vx::gui::CGlyph& gl = *p.glyph;
        for (int pass = 0; pass < (style.bold ? 2 : 1); ++pass)
            for (int y = 0; y < gl.height; ++y)
                for (int x = 0; x < gl.width; ++x) {
                    const int mx = p.x + extra + gl.left + x + pass, my = m.base + gl.top + y;
                    if (mx < 0 || my < 0 || mx >= m.width || my >= m.height) continue;
                    float& dst = m.a[std::size_t(my) * std::size_t(m.width) + std::size_t(mx)];
                    const float v =
                        float(gl.coverage[std::size_t(y) * std::size_t(gl.width) + std::size_t(x)]) / 255.0f;
                    // Joins the coverage of bold passes and overlapping glyphs without exceeding
                    // 1: 0.5 over 0.5 gives 0.75.
                    dst = dst + v - dst * v;
                }
        extra += style.tracking;
    }
    return m;
}

} // namespace

int textWidth(std::string_view s, const TextStyle& style) {
    return layout(s, style).width;
}

int textBaseline(const TextStyle& s) {
    return vx::gui::CFontRasteriser::uiFont().baseline(s.pixelHeight);
}

int capHeight(const TextStyle& s) {
    std::vector<vx::gui::CGlyphPlacement> line;
    vx::gui::CFontRasteriser::uiFont().layout("H", s.pixelHeight, line);
    // The glyph's top is counted from the baseline, negative upwards, hence the sign.
    return line.empty() ? 0 : -line[0].glyph->top;
}

void text(CCanvas& c, int x, int y, std::string_view s, const TextStyle& panelStyle, Rgb colour,
          float opacity) {
    const TextStyle style = scaled(panelStyle, c.percent());
    const Mask m = mask(s, style);
    // y is the top of the capitals, so the mask moves up by the rows above them: with a baseline
    // of 12 and capitals 9 high, mask row 3 lands on y.
    const int top = c.dev(y) - (m.base - capHeight(style));
    const int left = c.dev(x);
    for (int j = 0; j < m.height; ++j)
        for (int i = 0; i < m.width; ++i)
            c.blendDevice(left + i, top + j, colour,
                          m.a[std::size_t(j) * std::size_t(m.width) + std::size_t(i)] * opacity);
}

// Centres the capitals on (cx, cy) and turns the line to read from bottom to top. Width and cap
// height are measured with the scaled style, so they are device pixels like the mask, and only the
// centre goes through dev.
void verticalText(CCanvas& c, int cx, int cy, std::string_view s, const TextStyle& panelStyle, Rgb colour) {
    const TextStyle style = scaled(panelStyle, c.percent());
    const Mask m = mask(s, style);
    const int w = textWidth(s, style), cap = capHeight(style);
    const int capTop = m.base - cap;
    // Mask column i becomes row (bottom - i); mask row j becomes column.
    const int x0 = c.dev(cx) - cap / 2 - capTop, y0 = c.dev(cy) + w / 2;
    for (int j = 0; j < m.height; ++j)
        for (int i = 0; i < m.width; ++i)
            c.blendDevice(x0 + j, y0 - i, colour,
                          m.a[std::size_t(j) * std::size_t(m.width) + std::size_t(i)]);
}

bool writePng(const CCanvas& c, const std::string& path) {
    const std::vector<unsigned char> bytes = vx::gui::encodePng(c.toBitmap());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that did not open fails the write as well, so this one test covers both.
    return bool(out);
}

bool writeBmp(const CCanvas& c, const std::string& path) {
    const std::vector<unsigned char> bytes = vx::gui::encodeBmp(c.toBitmap());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace skin
