/*
 * Puts together the background that controls paint behind themselves: the skin's panel picture,
 * then those cutouts whose window is visible at that moment. Source positions are in panel
 * coordinates and are shifted to the target's own. Cutouts hold bare pointers to their views, so
 * they have to be forgotten before the views are freed.
 */
#include "editor/views/panel_painter.h"

#include "platform/gui/resources.h"
#include "platform/gui/view.h"

const vx::gui::CBitmap& CPanelPainter::selectPanel() const {
    // Static, because callers get a reference that must outlive the call.
    static const vx::gui::CBitmap none;
    const vx::gui::CBitmap* panel = vx::gui::skinBitmap(kPanelBitmap);
    return panel ? *panel : none;
}

void CPanelPainter::addCutout(const vx::gui::CView& view, int bitmapId, const vx::gui::CRect& rect) {
    const vx::gui::CBitmap* picture = vx::gui::skinBitmap(bitmapId);
    // A bitmap of another size than its place would paint what is not there.
    if (!picture || picture->width() != rect.width() || picture->height() != rect.height()) return;
    cutouts.push_back({&view, picture, rect});
}

vx::gui::CRect CPanelPainter::cutoutOf(const vx::gui::CView& view) const {
    vx::gui::CRect r;
    for (const CCutout& c : cutouts)
        if (c.shownWith == &view) r = r.unite(c.rect);
    return r;
}

void CPanelPainter::drawPanel(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h, int dx,
                              int dy) const {
    dc.copy(selectPanel(), panelX, panelY, w, h, dx, dy);
    const vx::gui::CRect wanted = vx::gui::CRect::sized(panelX, panelY, w, h);
    for (const CCutout& c : cutouts) {
        if (!c.shownWith->visible()) continue;
        const vx::gui::CRect part = c.rect.intersect(wanted);
        if (part.empty()) continue;
        // With a cutout at x 100, drawing from panelX 90 copies its column 0 to target x 10; from
        // panelX 110 it copies column 10 to target x 0 (dx being 0).
        dc.copy(*c.picture, part.left - c.rect.left, part.top - c.rect.top, part.width(), part.height(),
                dx + part.left - panelX, dy + part.top - panelY);
    }
}

void CPanelPainter::drawOver(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h,
                             const vx::gui::CBitmap* bitmap, int x, int y, vx::gui::CColour key) const {
    drawPanel(dc, panelX, panelY, w, h);
    if (bitmap) dc.copyKeyed(*bitmap, 0, 0, bitmap->width(), bitmap->height(), x, y, key);
}
