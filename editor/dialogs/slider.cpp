/*
 * Maps a range of whole numbers to the thumb's travel, which is the client width less the thumb,
 * and back. Drags, page clicks and keys all go through userMove, which lets setPosition clamp the
 * value and reports only real changes. setRange keeps lo at or below hi, as std::clamp requires.
 */
#include "editor/dialogs/slider.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

void CSlider::setRange(int low, int high) {
    lo = std::min(low, high);
    hi = std::max(low, high);
    // Clamps the old position to the new range; a change made this way does not run onChange.
    setPosition(pos);
    invalidate(true);
}

void CSlider::setPosition(int p) {
    const int v = std::clamp(p, lo, hi);
    if (v == pos) return;
    pos = v;
    invalidate(true);
}

// A range narrower than 5 would give 0, so a page is at least one step.
int CSlider::pageSize() const {
    return std::max(1, (hi - lo) / 5);
}

CRect CSlider::thumbRect() const {
    const CRect r = clientRect();
    const int travel = std::max(0, r.width() - kThumbWidth);
    // Equal ends would divide by zero, so the thumb then stays at the left. The wide type keeps
    // the product from overflowing.
    const int x = hi > lo ? int((long long)(pos - lo) * travel / (hi - lo)) : 0;
    return {r.left + x, r.top, r.left + x + kThumbWidth, r.bottom};
}

int CSlider::positionAt(int x) const {
    const int travel = std::max(1, clientRect().width() - kThumbWidth);
    const long long along = std::clamp(x, 0, travel);
    // Adding half the travel rounds to the nearest position. For 0 to 10 over a travel of 91, x 45
    // gives (450 + 45) / 91 = 5, where plain division gives 4.
    return lo + int((along * (hi - lo) + travel / 2) / travel);
}

void CSlider::userMove(int p) {
    const int before = pos;
    setPosition(p);
    if (pos != before)
        if (auto f = onChange) f(pos);
}

void CSlider::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, kFace);
    const int cy = r.top + r.height() / 2;
    const CRect track{r.left + kThumbWidth / 2, cy - 2, r.right - kThumbWidth / 2, cy + 2};
    dc.fill(track, kWell);
    outline(dc, track, kWellEdge);
    const CRect thumb = thumbRect();
    if (enabled())
        dc.fill({track.left + 1, track.top + 1, thumb.left + kThumbWidth / 2, track.bottom - 1}, kSelection);
    dc.fill(thumb, enabled() ? kButton : kFace);
    outline(dc, thumb, enabled() ? kAccent : kGroupLine);
    dc.fill({thumb.left + kThumbWidth / 2, thumb.top + 3, thumb.left + kThumbWidth / 2 + 1, thumb.bottom - 3},
            enabled() ? kAccent : kGroupLine);
    if (hasFocus()) focusFrame(dc, r);
}

void CSlider::onLeftDown(CPoint p, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    const CRect thumb = thumbRect();
    if (thumb.contains(p.x, p.y)) {
        dragging = true;
        // Keeps the grabbed point under the pointer: with the thumb at 40 and a press at 43, a
        // move to 53 puts the thumb at about 50.
        grabOffset = p.x - thumb.left;
        setCapture();
    } else {
        userMove(pos + (p.x < thumb.left ? -pageSize() : pageSize()));
    }
}

void CSlider::onMouseMove(CPoint p, unsigned) {
    if (dragging) userMove(positionAt(p.x - grabOffset));
}

void CSlider::onLeftUp(CPoint, unsigned) {
    if (!dragging) return;
    dragging = false;
    releaseCapture();
}

// Handled keys return true even at an end of the range, where nothing moves.
bool CSlider::onKeyDown(int key, unsigned) {
    if (!enabled()) return false;
    switch (key) {
    case vx::gui::kKeyLeft:
    case vx::gui::kKeyUp:
        userMove(pos - 1);
        return true;
    case vx::gui::kKeyRight:
    case vx::gui::kKeyDown:
        userMove(pos + 1);
        return true;
    case vx::gui::kKeyPageUp:
        userMove(pos - pageSize());
        return true;
    case vx::gui::kKeyPageDown:
        userMove(pos + pageSize());
        return true;
    case vx::gui::kKeyHome:
        userMove(lo);
        return true;
    case vx::gui::kKeyEnd:
        userMove(hi);
        return true;
    default:
        return false;
    }
}
