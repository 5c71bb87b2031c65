#include "platform/gui/region.h"

#include <algorithm>
#include <cstdint>

namespace vx::gui {

namespace {

// One band: rows [top, bottom) and its spans, as a slice of a rect vector.
struct Band {
    int top;
    int bottom;
    std::size_t first;
    std::size_t last; // one past
};

// The band starting at index i of a canonical rect vector.
Band bandAt(const std::vector<CRect>& r, std::size_t i) {
    std::size_t j = i + 1;
    while (j < r.size() && r[j].top == r[i].top) ++j;
    return {r[i].top, r[i].bottom, i, j};
}

// Builds canonical bands row-range by row-range: spans of one range arrive
// sorted and merged; a range with the same spans as the one just above it
// extends that band instead of starting a new one.
class BandWriter {
public:
    explicit BandWriter(std::vector<CRect>& out) : rects(out) { rects.clear(); }

    void span(int left, int right) {
        if (right <= left) return;
        if (!pending.empty() && pending.back().second >= left) {
            pending.back().second = std::max(pending.back().second, right);
            return;
        }
        pending.emplace_back(left, right);
    }
    // Closes the spans given since the last call as rows [top, bottom).
    void rows(int top, int bottom) {
        if (bottom <= top || pending.empty()) {
            pending.clear();
            return;
        }
        if (lastBandSize > 0 && rects.back().bottom == top && sameAsLast()) {
            for (std::size_t i = rects.size() - lastBandSize; i < rects.size(); ++i) rects[i].bottom = bottom;
        } else {
            for (const auto& s : pending) rects.push_back({s.first, top, s.second, bottom});
            lastBandSize = pending.size();
        }
        pending.clear();
    }

private:
    bool sameAsLast() const {
        if (pending.size() != lastBandSize) return false;
        const std::size_t base = rects.size() - lastBandSize;
        for (std::size_t i = 0; i < lastBandSize; ++i)
            if (rects[base + i].left != pending[i].first || rects[base + i].right != pending[i].second)
                return false;
        return true;
    }

    std::vector<CRect>& rects;
    std::vector<std::pair<int, int>> pending;
    std::size_t lastBandSize = 0;
};

enum class Op { Unite, Subtract, Intersect };

bool keep(Op op, bool inA, bool inB) {
    switch (op) {
    case Op::Unite:
        return inA || inB;
    case Op::Subtract:
        return inA && !inB;
    case Op::Intersect:
        return inA && inB;
    }
    return false;
}

// Combines the spans of one row range of a and b (either may be empty).
void combineSpans(Op op, const CRect* a, std::size_t na, const CRect* b, std::size_t nb, BandWriter& out) {
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false;
    int start = 0;
    bool inside = false;
    while (i < 2 * na || j < 2 * nb) {
        // The next edge: each span contributes its left then its right.
        const int ea = i < 2 * na ? ((i & 1) ? a[i / 2].right : a[i / 2].left) : INT32_MAX;
        const int eb = j < 2 * nb ? ((j & 1) ? b[j / 2].right : b[j / 2].left) : INT32_MAX;
        const int x = std::min(ea, eb);
        if (ea == x) {
            inA = !(i & 1);
            ++i;
        }
        if (eb == x) {
            inB = !(j & 1);
            ++j;
        }
        const bool now = keep(op, inA, inB);
        if (now && !inside) start = x;
        if (!now && inside) out.span(start, x);
        inside = now;
    }
}

void combine(Op op, const std::vector<CRect>& a, const std::vector<CRect>& b, std::vector<CRect>& result) {
    BandWriter out(result);
    std::size_t ia = 0, ib = 0;
    Band ba{}, bb{};
    bool haveA = false, haveB = false;
    if (ia < a.size()) ba = bandAt(a, ia), haveA = true;
    if (ib < b.size()) bb = bandAt(b, ib), haveB = true;
    int y = INT32_MIN;
    while (haveA || haveB) {
        // The next row range on which neither input changes.
        int top = INT32_MAX;
        if (haveA) top = std::min(top, std::max(ba.top, y));
        if (haveB) top = std::min(top, std::max(bb.top, y));
        const bool aHere = haveA && ba.top <= top;
        const bool bHere = haveB && bb.top <= top;
        int bottom = INT32_MAX;
        if (aHere)
            bottom = std::min(bottom, ba.bottom);
        else if (haveA)
            bottom = std::min(bottom, ba.top);
        if (bHere)
            bottom = std::min(bottom, bb.bottom);
        else if (haveB)
            bottom = std::min(bottom, bb.top);

        combineSpans(op, aHere ? &a[ba.first] : nullptr, aHere ? ba.last - ba.first : 0,
                     bHere ? &b[bb.first] : nullptr, bHere ? bb.last - bb.first : 0, out);
        out.rows(top, bottom);
        y = bottom;
        if (aHere && ba.bottom == bottom) {
            ia = ba.last;
            haveA = ia < a.size();
            if (haveA) ba = bandAt(a, ia);
        }
        if (bHere && bb.bottom == bottom) {
            ib = bb.last;
            haveB = ib < b.size();
            if (haveB) bb = bandAt(b, ib);
        }
        // Past the end of one input nothing else can come from it.
        if (op == Op::Intersect && (!haveA || !haveB)) break;
        if (op == Op::Subtract && !haveA) break;
    }
}

// Polygon coordinates are kept where 64-bit products stay exact, and the
// rows filled are limited so a wild outline cannot take unbounded time.
constexpr std::int64_t kCoordLimit = std::int64_t(1) << 28;
constexpr int kPolygonRows = 1 << 15;

std::int64_t clampCoord(int v) {
    return std::clamp<std::int64_t>(v, -kCoordLimit, kCoordLimit);
}

// floor(n / d) for d > 0.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d) != 0 && n < 0) --q;
    return q;
}

struct Edge {
    std::int64_t x0, y0, x1, y1; // y0 < y1
    int dir;                     // +1 downwards in the outline, -1 upwards
};

struct Crossing {
    std::int64_t x; // first pixel whose centre lies at or right of the edge
    int dir;
    bool operator<(const Crossing& o) const { return x < o.x; }
};

} // namespace

CRegion::CRegion(const CRect& r) {
    if (!r.empty()) bands.push_back(r);
}

bool CRegion::contains(int x, int y) const {
    // First rect whose band ends below y.
    auto it =
        std::upper_bound(bands.begin(), bands.end(), y, [](int yy, const CRect& r) { return yy < r.bottom; });
    for (; it != bands.end() && it->top <= y; ++it) {
        if (x < it->left) return false;
        if (x < it->right) return true;
    }
    return false;
}

CRect CRegion::bounds() const {
    if (bands.empty()) return {};
    CRect b{bands.front().left, bands.front().top, bands.front().right, bands.back().bottom};
    for (const CRect& r : bands) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
    }
    return b;
}

long long CRegion::area() const {
    long long a = 0;
    for (const CRect& r : bands) a += (long long)r.width() * r.height();
    return a;
}

CRegion& CRegion::unite(const CRegion& o) {
    if (o.bands.empty()) return *this;
    if (bands.empty()) {
        bands = o.bands;
        return *this;
    }
    std::vector<CRect> result;
    combine(Op::Unite, bands, o.bands, result);
    bands.swap(result);
    return *this;
}

CRegion& CRegion::subtract(const CRegion& o) {
    if (bands.empty() || o.bands.empty()) return *this;
    std::vector<CRect> result;
    combine(Op::Subtract, bands, o.bands, result);
    bands.swap(result);
    return *this;
}

CRegion& CRegion::intersect(const CRegion& o) {
    if (bands.empty()) return *this;
    if (o.bands.empty()) {
        bands.clear();
        return *this;
    }
    std::vector<CRect> result;
    combine(Op::Intersect, bands, o.bands, result);
    bands.swap(result);
    return *this;
}

CRegion& CRegion::intersect(const CRect& r) {
    if (bands.empty()) return *this;
    if (r.empty()) {
        bands.clear();
        return *this;
    }
    // Already inside: nothing changes (the common case of clipping to a target).
    const CRect b = bounds();
    if (b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom) return *this;
    return intersect(CRegion(r));
}

CRegion& CRegion::offset(int dx, int dy) {
    for (CRect& r : bands) r = r.offset(dx, dy);
    return *this;
}

CRegion CRegion::polygon(const CPoint* points, std::size_t count) {
    CRegion region;
    if (!points || count < 3) return region;

    std::vector<Edge> edges;
    edges.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CPoint& p = points[i];
        const CPoint& q = points[(i + 1) % count];
        std::int64_t x0 = clampCoord(p.x), y0 = clampCoord(p.y), x1 = clampCoord(q.x), y1 = clampCoord(q.y);
        if (y0 == y1) continue; // horizontal edges cross no row centre
        int dir = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = -1;
        }
        edges.push_back({x0, y0, x1, y1, dir});
    }
    if (edges.empty()) return region;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::int64_t yMin = edges.front().y0, yMax = edges.front().y1;
    for (const Edge& e : edges) yMax = std::max(yMax, e.y1);
    yMin = std::max<std::int64_t>(yMin, -kPolygonRows);
    yMax = std::min<std::int64_t>(yMax, kPolygonRows);

    BandWriter out(region.bands);
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    for (std::int64_t y = yMin; y < yMax; ++y) {
        // Row centre y + 0.5 in doubled units is 2y + 1; an edge covers the
        // centres with y0 <= centre < y1.
        const std::int64_t c2 = 2 * y + 1;
        while (next < edges.size() && 2 * edges[next].y0 <= c2) active.push_back(&edges[next++]);
        std::erase_if(active, [c2](const Edge* e) { return 2 * e->y1 <= c2; });
        crossings.clear();
        for (const Edge* e : active) {
            if (2 * e->y0 > c2) continue;
            // The edge's x at the centre, xc = x0 + (yc - y0) (x1 - x0) / (y1 - y0);
            // pixel px has its centre right of or on the edge when px >= ceil(xc - 0.5).
            const std::int64_t dy = e->y1 - e->y0;
            const std::int64_t num = (2 * e->x0 - 1) * dy + (c2 - 2 * e->y0) * (e->x1 - e->x0);
            const std::int64_t den = 2 * dy;
            crossings.push_back({-floorDiv(-num, den), e->dir});
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        std::int64_t start = 0;
        for (std::size_t i = 0; i < crossings.size();) {
            const std::int64_t x = crossings[i].x;
            const bool wasIn = winding != 0;
            for (; i < crossings.size() && crossings[i].x == x; ++i) winding += crossings[i].dir;
            const bool isIn = winding != 0;
            if (isIn && !wasIn) start = x;
            if (!isIn && wasIn) {
                const auto l = int(std::clamp<std::int64_t>(start, -kCoordLimit, kCoordLimit));
                const auto r = int(std::clamp<std::int64_t>(x, -kCoordLimit, kCoordLimit));
                out.span(l, r);
            }
        }
        out.rows(int(y), int(y + 1));
    }
    return region;
}

} // namespace vx::gui
