/*
 * Draws a button from its skin and passes mouse, timer and focus events to the model, which
 * decides what they mean. After events that can start or end a press, followModel() brings the
 * window's capture and repeat timer into line with the model, so these are not tracked separately
 * here. The releasing flag tells the window's own release from a capture taken away by something
 * else.
 */
#include "editor/views/image_button_view.h"

#include "editor/views/panel_painter.h"
#include "platform/gui/resources.h"

int CImageButtonView::skinBitmapId(int skinType, bool on) {
    static constexpr int released[CImageButton::kSkins] = {3002, 3004, 3015, 3017, 3019,
                                                           3028, 3023, 3021, 3026};
    if (skinType < 0 || skinType >= CImageButton::kSkins) return 0;
    // The pressed picture directly follows the released one: skin 2 gives 3015 released and 3016
    // pressed.
    return released[skinType] + (on ? 1 : 0);
}

void CImageButtonView::onPaint(vx::gui::CDrawContext& dc) {
    const vx::gui::CBitmap* picture = vx::gui::skinBitmap(skinBitmapId(button.skinType(), button.isOn()));
    // This skin is drawn over the panel with black as its key colour; the others are copied as
    // they are.
    if (button.skinType() == CImageButton::kToggleSkin) {
        panel.drawOver(dc, button.x(), button.y(), button.width(), button.height(), picture, 0, 0,
                       CPanelPainter::kBlackKey);
    } else if (picture) {
        dc.copy(*picture, 0, 0);
    } else {
        drawPanelUnder(dc);
    }
}

// Acts only on a difference between window and model, so a call with nothing changed neither
// retakes the capture nor restarts the timer's interval.
void CImageButtonView::followModel() {
    if (button.holdsCapture() && !hasCapture()) setCapture();
    if (!button.holdsCapture() && hasCapture()) {
        // Our own release must not read as a lost capture.
        releasing = true;
        releaseCapture();
        releasing = false;
    }
    if (button.timerRunning() && !timerActive(kRepeatTimer))
        setTimer(kRepeatTimer, CImageButton::kTimerMilliseconds);
    if (!button.timerRunning() && timerActive(kRepeatTimer)) killTimer(kRepeatTimer);
}

void CImageButtonView::onLeftDown(vx::gui::CPoint, unsigned) {
    // A repeat timer that is running starts again from the press.
    if (timerActive(kRepeatTimer)) killTimer(kRepeatTimer);
    button.leftButtonDown();
    followModel();
}

void CImageButtonView::onMouseMove(vx::gui::CPoint p, unsigned) {
    // Without capture, movement over the button is not reported to the model.
    if (hasCapture()) button.mouseMove(inside(p));
}

void CImageButtonView::onLeftUp(vx::gui::CPoint p, unsigned) {
    button.leftButtonUp(inside(p));
    followModel();
}

void CImageButtonView::onTimer(int timerId) {
    if (timerId == kRepeatTimer) button.timerTick();
}

void CImageButtonView::onRightDown(vx::gui::CPoint, unsigned flags) {
    button.rightButtonDown((flags & vx::gui::kControl) != 0);
}

void CImageButtonView::onCaptureLost() {
    // The release comes from followModel(), which already has the model's state, so there is no
    // press to cancel.
    if (releasing) return;
    button.cancelPress(false);
    followModel();
}

void CImageButtonView::onCancelMode() {
    button.cancelPress(true);
    followModel();
}

void CImageButtonView::onKillFocus() {
    button.cancelPress(false);
    followModel();
}
