/*
 * Gives check boxes and radio buttons their mouse, keyboard and drawing code. A derived class
 * supplies clicked, which changes the state, and paintMark, which draws the mark. A release inside
 * the control or the Space key leads to press.
 */
#include "editor/dialogs/toggle_control.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

void CToggleControl::setChecked(bool c) {
    if (c == on) return;
    on = c;
    invalidate(true);
}

// clicked runs first, so that the handler sees the new state. The handler is called through a
// copy, which outlives a change to onClick.
void CToggleControl::press() {
    if (!enabled()) return;
    clicked();
    if (auto f = onClick) f();
}

void CToggleControl::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, kFace);
    const int top = r.top + (r.height() - kMarkSize) / 2;
    const CRect square = CRect::sized(r.left, top, kMarkSize, kMarkSize);
    paintMark(dc, square);
    const CRect textBox{square.right + 5, r.top, r.right, r.bottom};
    const int w = centredText(dc, text(), textBox, enabled() ? kText : kTextDisabled, false);
    if (hasFocus()) {
        const int lineTop = r.top + (r.height() - kLineHeight) / 2;
        // The frame follows the width of the text, not of the control, and is cut at the right
        // edge.
        focusFrame(
            dc, {textBox.left - 2, lineTop, std::min(r.right, textBox.left + w + 2), lineTop + kLineHeight});
    }
}

void CToggleControl::onLeftDown(CPoint, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    tracking = true;
    setCapture();
}

void CToggleControl::onLeftUp(CPoint p, unsigned) {
    if (!tracking) return;
    tracking = false;
    releaseCapture();
    // Comes last, after tracking and the capture are cleared, because the handler may close the
    // dialog.
    if (clientRect().contains(p.x, p.y)) press();
}

bool CToggleControl::onKeyDown(int key, unsigned) {
    if (key != vx::gui::kKeySpace || !enabled()) return false;
    press();
    return true;
}
