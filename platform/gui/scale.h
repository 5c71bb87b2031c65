#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/region.h"

#include <algorithm>
#include <cstdint>

namespace vx::gui {

// How many device pixels a logical (panel) pixel takes, in percent. The
// window tree, its views and every gesture work in logical pixels; only the
// frame and the backends see device pixels. A logical edge v lands on device
// edge round(v * percent / 100), so neighbouring rectangles still tile.
class CScale {
public:
    static constexpr int kMinPercent = 25;
    static constexpr int kMaxPercent = 800;
    static constexpr std::int64_t kLimit = std::int64_t(1) << 30;

    constexpr CScale() = default;
    constexpr explicit CScale(int percent) : pc(std::clamp(percent, kMinPercent, kMaxPercent)) {}

    constexpr int percent() const { return pc; }
    constexpr bool identity() const { return pc == 100; }
    constexpr double factor() const { return double(pc) / 100.0; }

    constexpr int toDevice(int v) const {
        if (pc == 100) return v;
        // Pulled in far outside any frame, so no caller's arithmetic overflows.
        return int(std::clamp<std::int64_t>(floorDiv(std::int64_t(v) * pc + 50, 100), -kLimit, kLimit));
    }
    // The logical pixel that holds device pixel v: the largest l whose
    // device edge is at or before v.
    constexpr int toLogical(int v) const {
        if (pc == 100) return v;
        return int(-floorDiv(-(std::int64_t(v) * 100 + 50), pc) - 1);
    }
    constexpr CRect toDevice(const CRect& r) const {
        return {toDevice(r.left), toDevice(r.top), toDevice(r.right), toDevice(r.bottom)};
    }
    constexpr CPoint toDevice(CPoint p) const { return {toDevice(p.x), toDevice(p.y)}; }
    constexpr CPoint toLogical(CPoint p) const { return {toLogical(p.x), toLogical(p.y)}; }
    // The device pixels of a logical region.
    CRegion toDevice(const CRegion& r) const {
        if (pc == 100) return r;
        // Scaling up keeps distinct edges apart, so the bands carry over.
        if (pc > 100) return r.mappedEdges([this](int v) { return toDevice(v); });
        CRegion out;
        for (const CRect& rect : r.rects()) out.unite(toDevice(rect));
        return out;
    }
    // A pixel height scaled, at least one pixel.
    constexpr int size(int logicalPixels) const { return std::max(1, toDevice(logicalPixels)); }

    friend constexpr bool operator==(CScale, CScale) = default;

private:
    static constexpr std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    }
    int pc = 100;
};

} // namespace vx::gui
