#pragma once

#include "platform/gui/geometry.h"

#include <cstdint>
#include <vector>

namespace vx::gui {

// A 32-bit RGB picture (0x00RRGGBB per pixel, rows top to bottom): the
// editor's frame, the skin bitmaps and every off-screen surface.
class CBitmap {
public:
    CBitmap() = default;
    CBitmap(int width, int height, CColour fill = 0);

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0 || h == 0; }
    CRect bounds() const { return {0, 0, w, h}; }
    // Unchecked; callers clip first.
    CColour pixel(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    void setPixel(int x, int y, CColour c) { px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = c; }
    CColour* row(int y) { return px.data() + std::size_t(y) * std::size_t(w); }
    const CColour* row(int y) const { return px.data() + std::size_t(y) * std::size_t(w); }
    CColour* data() { return px.data(); }
    const CColour* data() const { return px.data(); }
    // Contents are kept where the sizes overlap, the rest is filled.
    void resize(int width, int height, CColour fill = 0);

    friend bool operator==(const CBitmap&, const CBitmap&) = default;

private:
    int w = 0;
    int h = 0;
    std::vector<CColour> px;
};

} // namespace vx::gui
