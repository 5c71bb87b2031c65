/*
 * Paints a fader back to front from its model's measurements: panel, groove, then the thumb. Mouse
 * points go to the model unchanged, and the model decides whether a press starts a drag.
 */
#include "editor/views/fader_view.h"

#include "editor/views/panel_painter.h"
#include "platform/gui/resources.h"

void CFaderView::onPaint(vx::gui::CDrawContext& dc) {
    if (!fader.hasThumb()) return;
    const int tw = fader.thumbWidth();
    const int th = fader.thumbHeight();
    const int travel = fader.travel();
    drawPanelUnder(dc);
    // The groove starts half a thumb down, so a thumb 20 high with a travel of 100 gets a groove
    // from y = 10 to 110.
    dc.frame3d(vx::gui::CRect::sized(tw / 2 - 2, th / 2, 4, travel), vx::gui::rgb(119, 119, 119),
               vx::gui::rgb(192, 192, 192));
    dc.fill(vx::gui::CRect::sized(tw / 2 - 1, th / 2 + 1, 2, travel - 2), vx::gui::rgb(51, 51, 51));
    const int id = fader.thumbStyle() == CFader::kLargeThumb ? kLargeThumbBitmap : kSmallThumbBitmap;
    if (const vx::gui::CBitmap* thumb = vx::gui::skinBitmap(id))
        dc.copyKeyed(*thumb, 0, 0, thumb->width(), thumb->height(), 0, fader.thumbTop(),
                     CPanelPainter::kRedKey);
}

void CFaderView::onLeftDown(vx::gui::CPoint p, unsigned) {
    fader.leftButtonDown(p.x, p.y);
    // Capture is taken only if the model accepted the press as a drag.
    if (fader.isDragging()) setCapture();
}

void CFaderView::onMouseMove(vx::gui::CPoint p, unsigned) {
    fader.mouseMove(p.x, p.y);
}
