/*
 * Keeps a copy of the text last drawn, so polling repaints only when the model's line differs.
 */
#include "editor/views/info_panel_view.h"

#include "controls/info_panel.h"

void CInfoPanelView::followText() {
    if (info.text() == shown) return;
    shown = info.text();
    // The erase must be requested, because all drawing happens there.
    invalidate(true);
}

bool CInfoPanelView::onEraseBackground(vx::gui::CDrawContext& dc) {
    const int w = rect().width();
    const int h = rect().height();
    dc.frame3d({0, 0, w, h}, vx::gui::rgb(51, 51, 51), vx::gui::rgb(208, 208, 208));
    dc.fill({1, 1, w - 1, h - 1}, vx::gui::rgb(0, 16, 41));
    // Refreshed here too, since an erase need not come from followText().
    shown = info.text();
    dc.text(shown, {2, 2, w - 2, h - 2}, vx::gui::rgb(83, 146, 215), true);
    return true;
}
