/*
 * Paints the knob as one square frame cut from a strip bitmap and passes mouse presses and moves
 * on to the knob model.
 */
#include "editor/views/knob_view.h"

#include "editor/views/panel_painter.h"
#include "platform/gui/resources.h"

void CKnobView::onPaint(vx::gui::CDrawContext& dc) {
    panel.drawOver(dc, knob.x(), knob.y(), knob.width(), knob.height(), nullptr, 0, 0, 0);
    // Frame n starts n * kFrameSize rows down the strip.
    if (const vx::gui::CBitmap* strip = vx::gui::skinBitmap(kStripBitmap))
        dc.copyKeyed(*strip, 0, knob.frame() * CKnob::kFrameSize, CKnob::kFrameSize, CKnob::kFrameSize, 0, 0,
                     CPanelPainter::kRedKey);
}

void CKnobView::onLeftDown(vx::gui::CPoint p, unsigned) {
    // Captured first so the drag goes on when the pointer leaves the knob.
    setCapture();
    knob.leftButtonDown(p.x, p.y);
}

void CKnobView::onMouseMove(vx::gui::CPoint p, unsigned) {
    knob.mouseMove(p.x, p.y);
}
