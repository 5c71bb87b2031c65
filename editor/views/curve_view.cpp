/*
 * Draws the cutoff curve and turns mouse and key input into edits of the model's point list.
 * handleAt() maps a point to pixels, and both painting and hit testing use it, so a handle is hit
 * where it is drawn; positionAt() and valueAt() map the mouse back. A press picks the dragged
 * point, moves repaint only the part of the curve that can change, and the release ends the drag
 * or deletes the point. follow() repaints changes that come from elsewhere at a limited rate.
 */
#include "editor/views/curve_view.h"

#include "modules/post_filter_curve.h"
#include "platform/gui/resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A handle is placed by its top-left corner, so the range is one handle short of the window and
// the last position still fits. The floor of 1 keeps the divisions in positionAt() and valueAt()
// off zero.
int usableWidth(int w) {
    return std::max(w - CCurveView::kHandleSize, 1);
}
int usableHeight(int h) {
    return std::max(h - CCurveView::kHandleSize, 1);
}
} // namespace

vx::gui::CPoint CCurveView::handleAt(const CCurvePoint& p, float scale, float offset, int width, int height) {
    float v = scale * p.y + offset;
    // Clamping lets NaN through, and converting NaN to int is undefined, so non-finite numbers
    // become 0 first.
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    const float x = std::isfinite(p.x) ? std::clamp(p.x, 0.0f, 1.0f) : 0.0f;
    return {int(x * float(usableWidth(width))), int((1.0f - v) * float(usableHeight(height)))};
}

float CCurveView::positionAt(int x) const {
    return float(x) / float(usableWidth(clientRect().width()));
}

// Undoes the vertical half of handleAt(), without clamping. With scale 0.5 and offset 0.25 the top
// row gives (1 - 0 - 0.25) / 0.5 = 1.5.
float CCurveView::valueAt(int y) const {
    const float s = curve.scale();
    return (1.0f - float(y) / float(usableHeight(clientRect().height())) - curve.offset()) / s;
}

void CCurveView::follow(std::uint32_t nowMs) {
    // The rate is limited to 1 to 30, which gives intervals from 1100 down to 36 ms.
    const int interval = kRepaintMs / std::clamp<int>(rate, 1, 30);
    // Tested before takeDirty(), so a change that comes too early stays pending in the model for a
    // later idle. The unsigned difference stays right when the clock wraps.
    if (nowMs - lastRepaint < std::uint32_t(interval)) return;
    if (!curve.takeDirty()) return;
    lastRepaint = nowMs;
    invalidate(false);
}

void CCurveView::onPaint(vx::gui::CDrawContext& dc) {
    const vx::gui::CRect all = clientRect();
    const int w = all.width(), h = all.height();
    // One local copy serves the whole paint, so the line, the area and the handles agree even if
    // the list is morphed meanwhile.
    const std::vector<CCurvePoint> points = curve.points();
    const float scale = curve.scale(), offset = curve.offset();
    const int selected = curve.selected();
    constexpr int half = kHandleSize / 2;

    std::vector<vx::gui::CPoint> line;
    line.reserve(points.size() + 4);
    for (const CCurvePoint& p : points) {
        const vx::gui::CPoint at = handleAt(p, scale, offset, w, h);
        // From the handle's top-left corner to its centre, 3 pixels in each direction, so the line
        // runs through the handles.
        line.push_back({at.x + half, at.y + half});
    }
    // The area under the line, out to both edges and down to the bottom.
    std::vector<vx::gui::CPoint> outline;
    outline.reserve(line.size() + 4);
    // front() and back() need at least one point in the list.
    outline.push_back({0, line.front().y});
    outline.insert(outline.end(), line.begin(), line.end());
    outline.push_back({w, line.back().y});
    outline.push_back({w, h});
    outline.push_back({0, h});
    vx::gui::CRegion under = vx::gui::CRegion::polygon(outline.data(), outline.size());
    under.intersect(all);
    // The rest of the window is cut out exactly, so the two areas meet without overlapping and no
    // erase is needed beforehand.
    vx::gui::CRegion above(all);
    above.subtract(under);
    dc.fillRegion(above, kAbove);
    if (const vx::gui::CBitmap* gradient = vx::gui::skinBitmap(kGradientBitmap)) {
        dc.setClip(under);
        dc.copy(*gradient, 0, 0);
        dc.clearClip();
    } else {
        dc.fillRegion(under, kHandle);
    }
    // At width 383 this gives eight columns of 47 pixels with seven single-pixel lines between
    // them, at x = 47, 95 and so on up to 335.
    const int columns = w / 8;
    for (int k = 0; k < 7; ++k) {
        const int x = columns + k * (columns + 1);
        dc.line({x, 0}, {x, h - 1}, kGrid);
    }
    dc.polyline(line.data(), line.size(), kLine);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const vx::gui::CRect handle{line[i].x - half, line[i].y - half, line[i].x + half, line[i].y + half};
        dc.fill(handle, int(i) == selected ? kLine : kHandle);
    }
}

void CCurveView::onLeftDown(vx::gui::CPoint p, unsigned) {
    setFocus();
    // A click during a pattern morph settles it first, so that the points
    // under the mouse are the ones that stay.
    if (curve.morphing()) curve.morphEnd();
    const std::vector<CCurvePoint> points = curve.points();
    const float scale = curve.scale(), offset = curve.offset();
    const vx::gui::CRect all = clientRect();
    // Where handles overlap, the first in the list is taken. A press that hits no handle leaves
    // the selection as it is.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const vx::gui::CPoint at = handleAt(points[i], scale, offset, all.width(), all.height());
        if (!vx::gui::CRect::sized(at.x, at.y, kHandleSize, kHandleSize).contains(p.x, p.y)) continue;
        curve.selectPoint(int(i));
        dragged = int(i);
        isDragging = true;
        setCapture();
        // Remembered before the first move, so that move also repaints where the curve was.
        lastStretch = dragStretch();
        invalidate(false);
        return;
    }
}

// Moving a point changes only the line segments to its neighbours. With neighbours at 100 and 200
// the stretch runs from 94 to 212, which leaves room for their handles. An end point has the
// window edge instead, because the area is carried level out to it, and an index outside the list
// gives the whole window.
vx::gui::CRect CCurveView::dragStretch() {
    const std::vector<CCurvePoint> points = curve.points();
    const vx::gui::CRect all = clientRect();
    if (dragged < 0 || dragged >= int(points.size())) return all;
    const float scale = curve.scale(), offset = curve.offset();
    auto xOf = [&](std::size_t i) { return handleAt(points[i], scale, offset, all.width(), all.height()).x; };
    const std::size_t i = std::size_t(dragged);
    const int left = i > 0 ? xOf(i - 1) - kHandleSize : 0;
    const int right = i + 1 < points.size() ? xOf(i + 1) + 2 * kHandleSize : all.right;
    return vx::gui::CRect{left, 0, right, all.bottom}.intersect(all);
}

void CCurveView::onMouseMove(vx::gui::CPoint p, unsigned) {
    if (!isDragging) return;
    curve.movePoint(dragged, std::clamp(positionAt(p.x), 0.0f, 1.0f), valueAt(p.y));
    // The index is read back from the model's selection, so the drag goes on with the point the
    // model now has selected.
    dragged = curve.selected();
    const vx::gui::CRect stretch = dragStretch();
    invalidateRect(stretch.unite(lastStretch), false);
    lastStretch = stretch;
}

void CCurveView::onLeftUp(vx::gui::CPoint p, unsigned) {
    if (!isDragging) return;
    isDragging = false;
    releaseCapture();
    const vx::gui::CRect all = clientRect();
    // The limit itself still counts as inside: releasing at x = -50 keeps the point, at -51
    // deletes it.
    const bool dropped = p.x < -kDropDistance || p.y < -kDropDistance || p.x > all.width() + kDropDistance ||
                         p.y > all.height() + kDropDistance;
    if (dropped) {
        curve.deleteSelected();
        invalidate(false);
    }
}

void CCurveView::onLeftDoubleClick(vx::gui::CPoint p, unsigned) {
    setFocus();
    curve.insertPoint(positionAt(p.x), valueAt(p.y));
    invalidate(false);
}

bool CCurveView::onKeyDown(int key, unsigned) {
    if (key != vx::gui::kKeyDelete) return false;
    curve.deleteSelected();
    invalidate(false);
    return true;
}

void CCurveView::onKillFocus() {
    // No handle has index -1, so all of them are painted unselected.
    curve.selectPoint(-1);
    invalidate(false);
}
