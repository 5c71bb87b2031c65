/*
 * Draws a push button and turns the mouse and Space into onClick. A press captures the mouse and
 * sets tracking; until the release, the button looks pressed only while the pointer is inside.
 * tracking holds the state of the gesture, while pressedLook serves the drawing alone.
 */
#include "editor/dialogs/push_button.h"

#include "editor/dialogs/dialog_style.h"

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

void CPushButton::setDefault(bool on) {
    if (on == defaultLook) return;
    defaultLook = on;
    invalidate(false);
}

// Runs a copy of onClick, so the function object lives on if the button goes. Callers must not
// touch members afterwards.
void CPushButton::press() {
    if (!enabled()) return;
    // The handler may close the dialog and this button with it.
    if (auto f = onClick) f();
}

void CPushButton::setPressed(bool on) {
    if (on == pressedLook) return;
    pressedLook = on;
    invalidate(false);
}

void CPushButton::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, pressedLook ? kButtonPressed : kButton);
    const CColour edge = !enabled() ? kGroupLine : defaultLook ? kAccent : kButtonEdge;
    outline(dc, r, edge);
    // A second outline one pixel further in makes the default frame two pixels thick.
    if (defaultLook && enabled()) outline(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, edge);
    const int shift = pressedLook ? 1 : 0;
    centredText(dc, text(), r.offset(shift, shift), enabled() ? kText : kTextDisabled, true);
    if (hasFocus()) focusFrame(dc, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

void CPushButton::onLeftDown(CPoint, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    tracking = true;
    setCapture();
    setPressed(true);
}

void CPushButton::onMouseMove(CPoint p, unsigned) {
    if (tracking) setPressed(clientRect().contains(p.x, p.y));
}

void CPushButton::onLeftUp(CPoint p, unsigned) {
    if (!tracking) return;
    // Cleared before releaseCapture, so a capture loss reported from there finds the gesture
    // already over.
    tracking = false;
    setPressed(false);
    releaseCapture();
    if (clientRect().contains(p.x, p.y)) press();
}

// Drops the gesture without a click.
void CPushButton::onCaptureLost() {
    tracking = false;
    setPressed(false);
}

bool CPushButton::onKeyDown(int key, unsigned) {
    if (key != vx::gui::kKeySpace || !enabled()) return false;
    press();
    return true;
}
