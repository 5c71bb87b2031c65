#pragma once

// Pixel-by-pixel references the banded regions are checked against.
#include "platform/gui/region.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace regiontest {

using vx::gui::CPoint;
using vx::gui::CRect;
using vx::gui::CRegion;

// Winding number at the centre of pixel (px, py); an edge passing exactly
// through the centre counts as left of it.
inline int winding(const std::vector<CPoint>& poly, int px, int py) {
    int w = 0;
    const std::int64_t cx2 = 2 * std::int64_t(px) + 1, cy2 = 2 * std::int64_t(py) + 1;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y == b.y) continue;
        const CPoint lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
        if (!(2 * std::int64_t(lo.y) <= cy2 && cy2 < 2 * std::int64_t(hi.y))) continue;
        // Crossing x <= centre x, both sides times 2 (hi.y - lo.y) > 0.
        const std::int64_t dy = hi.y - lo.y;
        const std::int64_t lhs = 2 * std::int64_t(lo.x) * dy + (cy2 - 2 * std::int64_t(lo.y)) * (hi.x - lo.x);
        if (lhs <= cx2 * dy) w += a.y < b.y ? 1 : -1;
    }
    return w;
}

// Every pixel of the window where region membership differs from want.
inline int mismatches(const CRegion& r, const CRect& window, const std::function<bool(int, int)>& want) {
    int bad = 0;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x)
            if (r.contains(x, y) != want(x, y)) ++bad;
    return bad;
}

// The banded form: sorted bands that do not overlap, spans of a band sorted
// and not touching, and no two bands on top of each other with equal spans.
inline bool canonical(const CRegion& r) {
    const auto& v = r.rects();
    std::size_t i = 0;
    int prevBottom = INT32_MIN;
    std::vector<std::pair<int, int>> prevSpans;
    while (i < v.size()) {
        std::size_t j = i;
        std::vector<std::pair<int, int>> spans;
        while (j < v.size() && v[j].top == v[i].top) {
            if (v[j].bottom != v[i].bottom || v[j].empty()) return false;
            if (!spans.empty() && v[j].left <= spans.back().second) return false;
            spans.emplace_back(v[j].left, v[j].right);
            ++j;
        }
        if (v[i].top < prevBottom) return false;
        if (v[i].top == prevBottom && spans == prevSpans) return false;
        prevBottom = v[i].bottom;
        prevSpans = spans;
        i = j;
    }
    return true;
}

} // namespace regiontest
