/*
 * Passes mouse gestures on to the control model and gives back the mouse capture when a drag ends
 * or is cancelled.
 */
#include "editor/views/continuous_control_view.h"

void CContinuousControlView::onLeftUp(vx::gui::CPoint, unsigned) {
    // The drag ends before the capture goes, because onCaptureLost cancels whatever drag is still
    // open.
    continuous.leftButtonUp();
    releaseCapture();
}

void CContinuousControlView::onLeftDoubleClick(vx::gui::CPoint, unsigned) {
    continuous.doubleClick();
}

void CContinuousControlView::onRightDown(vx::gui::CPoint, unsigned flags) {
    continuous.rightButtonDown((flags & vx::gui::kControl) != 0);
}

void CContinuousControlView::onCancelMode() {
    continuous.cancelDrag();
    releaseCapture();
}

bool CContinuousControlView::onMouseWheel(vx::gui::CPoint, int notches, bool horizontal, unsigned flags) {
    if (horizontal) return false;
    continuous.wheel(notches, (flags & vx::gui::kShift) != 0);
    return true;
}
