#include "platform/gui/draw_context.h"

#include "platform/gui/font_rasteriser.h"
#include "platform/gui/resources.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vx::gui {

namespace {

// Coordinates far outside any bitmap are pulled in, so that offsets and the
// arithmetic below never overflow.
constexpr std::int64_t kCoordLimit = std::int64_t(1) << 28;

int clampCoord(std::int64_t v) {
    return int(std::clamp(v, -kCoordLimit, kCoordLimit));
}

CRect shifted(const CRect& r, CPoint o) {
    return {clampCoord(std::int64_t(r.left) + o.x), clampCoord(std::int64_t(r.top) + o.y),
            clampCoord(std::int64_t(r.right) + o.x), clampCoord(std::int64_t(r.bottom) + o.y)};
}

// Calls f with each part of d inside the clip; d is already inside the target.
template <class F> void eachClipped(const CRegion& clip, const CRect& d, F&& f) {
    if (d.empty()) return;
    const std::vector<CRect>& rs = clip.rects();
    auto it = std::partition_point(rs.begin(), rs.end(), [&d](const CRect& r) { return r.bottom <= d.top; });
    for (; it != rs.end() && it->top < d.bottom; ++it) {
        if (it->right <= d.left || it->left >= d.right) continue;
        f(it->intersect(d));
    }
}

// Coverage a (0..255) of colour c over pixel d, exactly rounded, two
// channels at a time.
inline CColour blend(CColour d, CColour c, unsigned a) {
    const unsigned na = 255 - a;
    std::uint32_t rb = (c & 0xff00ffu) * a + (d & 0xff00ffu) * na + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t g = ((c >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * na + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return rb | (g << 8);
}

// floor(n / d) for d > 0.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d) != 0 && n < 0) --q;
    return q;
}

// The part of src's w x h pixels from (sx, sy) that exists.
CRect sourcePart(const CBitmap& src, int sx, int sy, int w, int h) {
    const CRect want{sx, sy, clampCoord(std::int64_t(sx) + w), clampCoord(std::int64_t(sy) + h)};
    return want.intersect(src.bounds());
}

// A copy of part of the target, for operations whose source is the target.
CBitmap extract(const CBitmap& src, const CRect& part) {
    CBitmap out(part.width(), part.height());
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(out.row(y), src.row(part.top + y) + part.left,
                    sizeof(CColour) * std::size_t(part.width()));
    return out;
}

} // namespace

CDrawContext::CDrawContext(CBitmap& target) : bitmap(&target), base(target.bounds()) {
    rebuildClip();
}

CDrawContext::CDrawContext(CBitmap& target, CPoint origin, const CRegion& baseClip, CScale scale)
    : bitmap(&target), zoom(scale), org(origin), base(baseClip) {
    rebuildClip();
}

void CDrawContext::reset(CPoint origin, const CRegion& baseClip) {
    org = origin;
    base = baseClip;
    userClip = false;
    userLocal.clear();
    rebuildClip();
}

void CDrawContext::setClip(const CRegion& localRegion) {
    userLocal = localRegion;
    userClip = true;
    rebuildClip();
}

void CDrawContext::clearClip() {
    userClip = false;
    userLocal.clear();
    rebuildClip();
}

CRegion CDrawContext::clipRegion() const {
    CRegion r = logicalClip;
    r.offset(-org.x, -org.y);
    return r;
}

void CDrawContext::rebuildClip() {
    logicalClip = base;
    if (userClip) {
        CRegion u = userLocal;
        u.offset(org.x, org.y);
        logicalClip.intersect(u);
    }
    if (zoom.identity()) {
        logicalClip.intersect(bitmap->bounds());
        clip = logicalClip;
        return;
    }
    const CRect all{0, 0, zoom.toLogical(bitmap->width() - 1) + 1, zoom.toLogical(bitmap->height() - 1) + 1};
    logicalClip.intersect(all);
    clip = zoom.toDevice(logicalClip);
    clip.intersect(bitmap->bounds());
}

CRect CDrawContext::toTarget(const CRect& local) const {
    return zoom.toDevice(shifted(local, org));
}

void CDrawContext::fill(const CRect& r, CColour c) {
    const CRect d = toTarget(r).intersect(bitmap->bounds());
    eachClipped(clip, d, [&](const CRect& p) {
        for (int y = p.top; y < p.bottom; ++y) std::fill_n(bitmap->row(y) + p.left, p.width(), c);
    });
}

void CDrawContext::fillRegion(const CRegion& localRegion, CColour c) {
    CRegion r = localRegion;
    r.offset(org.x, org.y);
    r = zoom.toDevice(r);
    r.intersect(clip);
    const CRect b = bitmap->bounds();
    for (const CRect& rect : r.rects()) {
        const CRect p = rect.intersect(b);
        for (int y = p.top; y < p.bottom; ++y) std::fill_n(bitmap->row(y) + p.left, p.width(), c);
    }
}

void CDrawContext::frame3d(const CRect& r, CColour topLeft, CColour bottomRight) {
    if (r.empty()) return;
    fill({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fill({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    fill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
}

void CDrawContext::line(CPoint a, CPoint b, CColour c) {
    const CRect area = clip.bounds().intersect(bitmap->bounds());
    if (area.empty()) return;
    if (!zoom.identity() && (a.x == b.x || a.y == b.y)) {
        // Straight along an axis: the device pixels of its logical ones.
        const auto past = [](int v) { return clampCoord(std::int64_t(v) + 1); };
        fill({std::min(a.x, b.x), std::min(a.y, b.y), past(std::max(a.x, b.x)), past(std::max(a.y, b.y))}, c);
        return;
    }
    // At a scale the line runs between the device blocks of its end pixels
    // and is as thick as a logical pixel: drawn at that size, not widened.
    const CPoint da =
        zoom.toDevice(CPoint{clampCoord(std::int64_t(a.x) + org.x), clampCoord(std::int64_t(a.y) + org.y)});
    const CPoint db =
        zoom.toDevice(CPoint{clampCoord(std::int64_t(b.x) + org.x), clampCoord(std::int64_t(b.y) + org.y)});
    const int pen = zoom.identity() ? 1 : zoom.size(1);
    const std::int64_t ax = da.x, ay = da.y, bx = db.x, by = db.y;
    const bool xMajor = std::abs(bx - ax) >= std::abs(by - ay);
    // Step along the major axis; the minor coordinate is the exact line
    // rounded half up, so only the steps inside the clip are visited.
    const std::int64_t a0 = xMajor ? ax : ay, a1 = xMajor ? bx : by;
    const std::int64_t m0 = xMajor ? ay : ax, m1 = xMajor ? by : bx;
    const std::int64_t n = std::abs(a1 - a0);
    const std::int64_t step = a1 >= a0 ? 1 : -1;
    const std::int64_t lo = xMajor ? area.left : area.top, hi = xMajor ? area.right : area.bottom;
    // Steps i with lo <= a0 + i * step < hi.
    // Steps i with lo <= a0 + i * step < hi (a thick pen reaches pen - 1 further).
    const std::int64_t lower = lo - (pen - 1);
    std::int64_t iFirst = 0, iLast = n;
    if (step > 0) {
        iFirst = std::max<std::int64_t>(iFirst, lower - a0);
        iLast = std::min<std::int64_t>(iLast, hi - 1 - a0);
    } else {
        iFirst = std::max<std::int64_t>(iFirst, a0 - (hi - 1));
        iLast = std::min<std::int64_t>(iLast, a0 - lower);
    }
    const bool oneRect = clip.rects().size() == 1;
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
        const std::int64_t major = a0 + i * step;
        const std::int64_t minor = n == 0 ? m0 : m0 + floorDiv(2 * i * (m1 - m0) + n, 2 * n);
        const int x = int(xMajor ? major : minor), y = int(xMajor ? minor : major);
        if (pen > 1) {
            const CRect d = CRect::sized(x, y, pen, pen).intersect(area);
            eachClipped(clip, d, [&](const CRect& p) {
                for (int yy = p.top; yy < p.bottom; ++yy) std::fill_n(bitmap->row(yy) + p.left, p.width(), c);
            });
            continue;
        }
        if (!area.contains(x, y)) continue;
        if (!oneRect && !clip.contains(x, y)) continue;
        bitmap->setPixel(x, y, c);
    }
}

void CDrawContext::polyline(const CPoint* points, std::size_t count, CColour c) {
    if (!points || count == 0) return;
    if (count == 1) line(points[0], points[0], c);
    for (std::size_t i = 0; i + 1 < count; ++i) line(points[i], points[i + 1], c);
}

void CDrawContext::copy(const CBitmap& src, int sx, int sy, int w, int h, int dx, int dy) {
    const CRect s = sourcePart(src, sx, sy, w, h);
    if (s.empty()) return;
    draw(src, s, placedAt(s, sx, sy, dx, dy), false, 0);
}

void CDrawContext::copyKeyed(const CBitmap& src, int sx, int sy, int w, int h, int dx, int dy, CColour key) {
    const CRect s = sourcePart(src, sx, sy, w, h);
    if (s.empty()) return;
    draw(src, s, placedAt(s, sx, sy, dx, dy), true, key);
}

void CDrawContext::stretch(const CBitmap& src, const CRect& srcRect, const CRect& dst) {
    if (srcRect.empty() || dst.empty() || src.empty()) return;
    draw(src, srcRect, dst, false, 0);
}

// Where the part s of a copy from (sx, sy) to (dx, dy) lands: the parts cut
// off the source are skipped, not shifted up.
CRect CDrawContext::placedAt(const CRect& s, int sx, int sy, int dx, int dy) {
    const std::int64_t atX = std::int64_t(dx) + (std::int64_t(s.left) - sx);
    const std::int64_t atY = std::int64_t(dy) + (std::int64_t(s.top) - sy);
    return CRect::sized(clampCoord(atX), clampCoord(atY), s.width(), s.height());
}

void CDrawContext::draw(const CBitmap& src, const CRect& s, const CRect& dst, bool keyed, CColour key) {
    const CRect d = toTarget(dst);
    if (&src == bitmap) {
        // Drawing within the target: take the source part out first.
        const CRect whole = zoom.toDevice(s);
        const CRect part = whole.intersect(src.bounds());
        if (part.empty()) return;
        blit(extract(src, part), whole.offset(-part.left, -part.top), d, keyed, key);
        return;
    }
    if (zoom.identity()) {
        blit(src, s, d, keyed, key);
        return;
    }
    CRect part;
    const CBitmap& from = sourceFor(src, s, part);
    blit(from, part, d, keyed, key);
}

const CBitmap& CDrawContext::sourceFor(const CBitmap& src, const CRect& logicalPart, CRect& part) const {
    const CScaledSkin sharp = scaledSkinBitmap(src, zoom);
    part = sharp.scale.toDevice(logicalPart);
    return *sharp.bitmap;
}

void CDrawContext::blit(const CBitmap& src, const CRect& s, const CRect& d, bool keyed, CColour key) {
    if (s.empty() || d.empty() || src.empty()) return;
    const CRect visible = d.intersect(bitmap->bounds());
    const CColour k = key & 0xffffffu;
    // Destination pixel i takes source pixel floor((i + 0.5) * srcSize / dstSize),
    // which is the pixel itself when the sizes agree.
    const std::int64_t sw = s.width(), sh = s.height();
    const std::int64_t dw = d.width(), dh = d.height();
    eachClipped(clip, visible, [&](const CRect& p) {
        const std::int64_t den = 2 * dw;
        const std::int64_t startNum = (2 * std::int64_t(p.left - d.left) + 1) * sw;
        const std::int64_t stepWhole = (2 * sw) / den, stepRest = (2 * sw) % den;
        for (int y = p.top; y < p.bottom; ++y) {
            const std::int64_t syAbs = s.top + (2 * std::int64_t(y - d.top) + 1) * sh / (2 * dh);
            if (syAbs < 0 || syAbs >= src.height()) continue;
            const CColour* srow = src.row(int(syAbs));
            CColour* drow = bitmap->row(y);
            if (sw == dw) {
                const std::int64_t first = s.left + (p.left - d.left);
                if (first >= 0 && first + p.width() <= src.width()) {
                    if (!keyed) {
                        std::memcpy(drow + p.left, srow + first, sizeof(CColour) * std::size_t(p.width()));
                        continue;
                    }
                    const CColour* sp = srow + first;
                    CColour* dp = drow + p.left;
                    for (int x = 0; x < p.width(); ++x)
                        if ((sp[x] & 0xffffffu) != k) dp[x] = sp[x];
                    continue;
                }
            }
            std::int64_t q = startNum / den, r = startNum % den;
            for (int x = p.left; x < p.right; ++x) {
                const std::int64_t sxAbs = s.left + q;
                if (sxAbs >= 0 && sxAbs < src.width() && (!keyed || (srow[sxAbs] & 0xffffffu) != k))
                    drow[x] = srow[sxAbs];
                q += stepWhole;
                r += stepRest;
                if (r >= den) r -= den, ++q;
            }
        }
    });
}

int CDrawContext::text(std::string_view utf8, const CRect& box, CColour c, bool ellipsis, int pixelHeight) {
    CFontRasteriser& font = CFontRasteriser::uiFont();
    if (!font.valid() || box.empty() || utf8.empty()) return 0;
    // At a scale the glyphs are rasterised at their scaled height in the
    // device box; what is reported stays logical.
    const CRect boxT = toTarget(box);
    if (!zoom.identity()) pixelHeight = zoom.size(pixelHeight);
    const int boxWidth = boxT.width();
    std::vector<CGlyphPlacement> glyphs;
    int width = font.layout(utf8, pixelHeight, glyphs);
    if (ellipsis && width > boxWidth) {
        // As many characters as fit with the dots after them. Kerning
        // against the first dot can move the end either way, so the guess
        // from the plain widths is settled on the real line.
        std::vector<CGlyphPlacement> line;
        const int dotsWidth = font.layout("...", pixelHeight, line);
        std::size_t keep = 0;
        while (keep < glyphs.size() && glyphs[keep].end + dotsWidth <= boxWidth) ++keep;
        std::string shortened;
        auto widthKeeping = [&](std::size_t n) {
            shortened.assign(utf8.substr(0, n == 0 ? 0 : glyphs[n - 1].byteEnd));
            shortened += "...";
            return font.layout(shortened, pixelHeight, line);
        };
        while (keep < glyphs.size() && widthKeeping(keep + 1) <= boxWidth) ++keep;
        while (keep > 0 && widthKeeping(keep) > boxWidth) --keep;
        width = widthKeeping(keep);
        glyphs.swap(line);
    }
    const CRect area = boxT.intersect(bitmap->bounds());
    const int logicalWidth = zoom.identity() ? width : int((std::int64_t(width) * 100 + 50) / zoom.percent());
    if (area.empty()) return std::min(logicalWidth, box.width());
    const int baseline = boxT.top + font.baseline(pixelHeight);
    for (const CGlyphPlacement& g : glyphs) {
        const CGlyph& gl = *g.glyph;
        if (gl.coverage.empty()) continue;
        const int gx = boxT.left + g.x + gl.left, gy = baseline + gl.top;
        const CRect gr = CRect::sized(gx, gy, gl.width, gl.height).intersect(area);
        eachClipped(clip, gr, [&](const CRect& p) {
            for (int y = p.top; y < p.bottom; ++y) {
                const unsigned char* cov =
                    gl.coverage.data() + std::size_t(y - gy) * std::size_t(gl.width) + (p.left - gx);
                CColour* dp = bitmap->row(y) + p.left;
                for (int x = 0; x < p.width(); ++x) {
                    const unsigned a = cov[x];
                    if (a == 0) continue;
                    dp[x] = a == 255 ? c : blend(dp[x], c, a);
                }
            }
        });
    }
    return std::min(logicalWidth, box.width());
}

int textWidth(std::string_view utf8, int pixelHeight) {
    std::vector<CGlyphPlacement> glyphs;
    return CFontRasteriser::uiFont().layout(utf8, pixelHeight, glyphs);
}

} // namespace vx::gui
