/*
 * Paints a lamp as the panel behind it, then the bitmap chosen by its style and state.
 */
#include "editor/views/lamp_view.h"

#include "editor/views/panel_painter.h"
#include "platform/gui/resources.h"

int CLampView::bitmapId(int style, bool on) {
    // Every style except kBar shares the pair 3034 and 3035.
    if (style == CLamp::kBar) return on ? 3073 : 3074;
    return on ? 3035 : 3034;
}

void CLampView::onPaint(vx::gui::CDrawContext& dc) {
    panel.drawOver(dc, lamp.x(), lamp.y(), lamp.width(), lamp.height(),
                   vx::gui::skinBitmap(bitmapId(lamp.style(), lamp.isOn())), 0, 0, CPanelPainter::kBlackKey);
}
