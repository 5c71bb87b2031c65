#pragma once

#include <cstdint>

namespace vx::gui {

// 0x00RRGGBB, the layout of every pixel of a frame and a bitmap.
using CColour = std::uint32_t;

constexpr CColour rgb(int r, int g, int b) {
    return (CColour(r & 0xff) << 16) | (CColour(g & 0xff) << 8) | CColour(b & 0xff);
}
constexpr int redOf(CColour c) {
    return int((c >> 16) & 0xff);
}
constexpr int greenOf(CColour c) {
    return int((c >> 8) & 0xff);
}
constexpr int blueOf(CColour c) {
    return int(c & 0xff);
}

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

// Right and bottom edges are outside, as window rectangles are.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr CRect sized(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr CRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Top above bottom and left before right.
    constexpr CRect normalised() const {
        return {left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                top < bottom ? bottom : top};
    }
    constexpr CRect intersect(const CRect& o) const {
        CRect r{left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                bottom < o.bottom ? bottom : o.bottom};
        return r.empty() ? CRect{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr CRect unite(const CRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
                bottom > o.bottom ? bottom : o.bottom};
    }
    friend bool operator==(const CRect&, const CRect&) = default;
};

} // namespace vx::gui
