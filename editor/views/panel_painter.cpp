#include "editor/views/panel_painter.h"

#include "platform/gui/resources.h"

const vx::gui::CBitmap& CPanelPainter::selectPanel() const {
    static const vx::gui::CBitmap none;
    const vx::gui::CBitmap* panel = vx::gui::skinBitmap(kPanelBitmap);
    return panel ? *panel : none;
}

void CPanelPainter::drawOver(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h,
                             const vx::gui::CBitmap* bitmap, int x, int y, vx::gui::CColour key) const {
    dc.copy(selectPanel(), panelX, panelY, w, h, 0, 0);
    if (bitmap) dc.copyKeyed(*bitmap, 0, 0, bitmap->width(), bitmap->height(), x, y, key);
}
