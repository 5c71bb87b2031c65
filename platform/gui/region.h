#pragma once

#include "platform/gui/geometry.h"

#include <cstddef>
#include <vector>

namespace vx::gui {

// A set of pixels kept as disjoint rectangles in bands (rows of equal top
// and bottom, sorted by top then left, touching rectangles of a band
// merged), like a window system's region. Equal sets have equal bands.
class CRegion {
public:
    CRegion() = default;
    explicit CRegion(const CRect& r);
    // The pixels whose centres lie inside the closed polygon by the nonzero
    // winding rule (the fill of a polygon with that rule).
    static CRegion polygon(const CPoint* points, std::size_t count);

    bool empty() const { return bands.empty(); }
    bool contains(int x, int y) const;
    CRect bounds() const;
    const std::vector<CRect>& rects() const { return bands; }
    // Pixels in the set.
    long long area() const;

    CRegion& unite(const CRegion& o);
    CRegion& subtract(const CRegion& o);
    CRegion& intersect(const CRegion& o);
    CRegion& unite(const CRect& r) { return unite(CRegion(r)); }
    CRegion& subtract(const CRect& r) { return subtract(CRegion(r)); }
    CRegion& intersect(const CRect& r);
    CRegion& offset(int dx, int dy);
    // Every edge taken through edge(), which must keep the order of edges
    // and never make two different ones meet (a scale up does both): the
    // bands stay bands.
    template <class F> CRegion mappedEdges(F edge) const {
        CRegion out;
        out.bands.reserve(bands.size());
        for (const CRect& r : bands)
            out.bands.push_back({edge(r.left), edge(r.top), edge(r.right), edge(r.bottom)});
        return out;
    }
    void clear() { bands.clear(); }

    friend bool operator==(const CRegion&, const CRegion&) = default;

private:
    std::vector<CRect> bands;
};

} // namespace vx::gui
