#pragma once

#include "platform/gui/bitmap.h"

#include <functional>
#include <string_view>
#include <vector>

// Drawing for the skin generator: a floating-point RGB canvas with
// anti-aliased shapes (4 x 4 samples per pixel), gradients and text in the
// bundled UI font. Everything is plain arithmetic in a fixed order, so the
// same program writes the same bytes every run.
//
// A canvas is drawn at the scale set when it was made (setDrawScale): its
// coordinates stay the panel's, while its pixels are the device pixels of
// that scale. Shapes are sampled and text is rasterised at the device size,
// so the artwork is drawn sharp at every scale; single pixels set by
// coordinates cover their device block. At 100 % nothing changes.
namespace skin {

// [ui] The scale canvases made from now on are drawn at, in percent.
void setDrawScale(int percent);
int drawScale();

struct Rgb {
    float r = 0, g = 0, b = 0;
};
constexpr Rgb rgb(int r, int g, int b) {
    return {float(r), float(g), float(b)};
}
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb a, float k);

class CCanvas {
public:
    CCanvas() = default;
    CCanvas(int width, int height, Rgb fill = {});

    // The panel's units.
    int width() const { return w; }
    int height() const { return h; }
    // The top-left device pixel of a panel pixel.
    Rgb at(int x, int y) const { return atDevice(dev(x), dev(y)); }
    void set(int x, int y, Rgb c);
    // Paints c over the pixel with opacity a (0..1); outside does nothing.
    void blend(int x, int y, Rgb c, float a);
    void fill(int x, int y, int width, int height, Rgb c);
    // Rounded to whole channel values, in device pixels.
    vx::gui::CBitmap toBitmap() const;
    static CCanvas fromBitmap(const vx::gui::CBitmap& b);
    // Copies the device pixels of src's panel rect (sx, sy, w, h) to (dx, dy),
    // leaving those of the key colour out when key is given; both canvases
    // are at the same scale.
    void copyFrom(const CCanvas& src, int sx, int sy, int w, int h, int dx, int dy, const Rgb* key = nullptr);

    // Device pixels.
    int percent() const { return pc; }
    int dev(int v) const;
    int deviceWidth() const { return dw; }
    int deviceHeight() const { return dh; }
    Rgb atDevice(int x, int y) const { return px[std::size_t(y) * std::size_t(dw) + std::size_t(x)]; }
    void setDevice(int x, int y, Rgb c);
    void blendDevice(int x, int y, Rgb c, float a);
    // The panel position of a device position.
    float toPanel(float deviceCoordinate) const { return deviceCoordinate * 100.0f / float(pc); }

private:
    int w = 0, h = 0;
    int pc = 100;
    int dw = 0, dh = 0;
    std::vector<Rgb> px;
};

// A shape: the fraction of a pixel it covers at sample point (x, y).
using Inside = std::function<bool(float x, float y)>;
using Shade = std::function<Rgb(float x, float y)>;

// Covers the pixels of the box x0..x1, y0..y1 where the shape is, each by
// the share of its 16 samples inside, coloured by shade at the pixel centre.
void paint(CCanvas& c, int x0, int y0, int x1, int y1, const Inside& inside, const Shade& shade,
           float opacity = 1.0f);
// The share of the 16 samples of pixel (x, y) inside the shape.
float coverage(int x, int y, const Inside& inside);
// The same for a device pixel of the canvas, sampled in panel coordinates.
float deviceCoverage(const CCanvas& c, int x, int y, const Inside& inside);

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by);
// Anti-aliased line of the given width (round ends).
void line(CCanvas& c, float ax, float ay, float bx, float by, float width, Rgb colour, float opacity = 1.0f);
void disc(CCanvas& c, float cx, float cy, float radius, const Shade& shade, float opacity = 1.0f);
void roundRect(CCanvas& c, float x0, float y0, float x1, float y1, float radius, const Shade& shade,
               float opacity = 1.0f);
// A filled polygon (even-odd rule).
void polygon(CCanvas& c, const std::vector<float>& xy, const Shade& shade, float opacity = 1.0f);
bool insidePolygon(const std::vector<float>& xy, float x, float y);

// A constant shade.
Shade flat(Rgb c);
// Vertical gradient from top colour at y0 to bottom colour at y1.
Shade vertical(float y0, Rgb top, float y1, Rgb bottom);

// Text in the bundled UI font at a pixel height (the draw context's
// measure), with extra pixels between letters; bold draws every glyph a
// second time one pixel to the right. Returns the width.
struct TextStyle {
    int pixelHeight = 12;
    int tracking = 0;
    bool bold = false;
};
int textWidth(std::string_view text, const TextStyle& s);
// Rows from the top of a line to its baseline, and the height of capitals.
int textBaseline(const TextStyle& s);
int capHeight(const TextStyle& s);
// Draws with the top of the capitals at y.
void text(CCanvas& c, int x, int y, std::string_view s, const TextStyle& style, Rgb colour,
          float opacity = 1.0f);
// The same turned a quarter to the left (reading upwards), centred on (cx, cy).
void verticalText(CCanvas& c, int cx, int cy, std::string_view s, const TextStyle& style, Rgb colour);

// The canvas written as a 24-bit BMP file; false when it could not be written.
bool writeBmp(const CCanvas& c, const std::string& path);
// The same as a PNG file (the skin drawn at a scale, kept small in the library).
bool writePng(const CCanvas& c, const std::string& path);

} // namespace skin
