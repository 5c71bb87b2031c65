/*
 * Creates and resizes the pixel buffer, keeping its length equal to width times height. A zero or
 * negative side sets both sides to 0, so empty bitmaps compare equal.
 */
#include "platform/gui/bitmap.h"

#include <algorithm>

namespace vx::gui {

namespace {
int nonNegative(int v) {
    return v > 0 ? v : 0;
}
} // namespace

CBitmap::CBitmap(int width, int height, CColour fill)
    : w(nonNegative(width)), h(nonNegative(height)), px(std::size_t(w) * std::size_t(h), fill) {
    if (w == 0 || h == 0) w = h = 0;
}

void CBitmap::resize(int width, int height, CColour fill) {
    width = nonNegative(width);
    height = nonNegative(height);
    if (width == 0 || height == 0) width = height = 0;
    if (width == w && height == h) return;
    std::vector<CColour> next(std::size_t(width) * std::size_t(height), fill);
    const int keepW = std::min(w, width);
    const int keepH = std::min(h, height);
    // Rows are copied singly because their start moves with the width: going from 4 to 6 pixels
    // wide, row 1 moves from index 4 to 6.
    for (int y = 0; y < keepH; ++y)
        std::copy_n(px.data() + std::size_t(y) * std::size_t(w), keepW,
                    next.data() + std::size_t(y) * std::size_t(width));
    px.swap(next);
    w = width;
    h = height;
}

} // namespace vx::gui
