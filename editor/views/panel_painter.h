#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

#include <vector>

namespace vx::gui {
class CView;
}

// Draws controls over the panel picture so that they seem to sit on it.
// The picture is the shared skin bitmap 3030, loaded once per process; the
// printing that belongs to a control that can hide comes in bitmaps of its
// own (editor/panel_layout.h), painted over the picture while that
// control's window is shown.
class CPanelPainter {
public:
    static constexpr int kPanelBitmap = 3030;
    static constexpr vx::gui::CColour kRedKey = vx::gui::rgb(255, 0, 0);
    static constexpr vx::gui::CColour kBlackKey = vx::gui::rgb(0, 0, 0);

    // [ui] The panel picture; an empty bitmap when the skin lacks it.
    const vx::gui::CBitmap& selectPanel() const;
    int width() const { return selectPanel().width(); }
    int height() const { return selectPanel().height(); }
    // [ui] Skin bitmap bitmapId shows at rect (panel coordinates) while
    // view is shown; forgetCutouts drops them all before the views go.
    void addCutout(const vx::gui::CView& view, int bitmapId, const vx::gui::CRect& rect);
    void forgetCutouts() { cutouts.clear(); }
    // [ui] Where the printing shown with view lies (empty: it has none).
    vx::gui::CRect cutoutOf(const vx::gui::CView& view) const;
    // [ui] The panel as it shows now from (panelX, panelY), w x h, at
    // (dx, dy) of dc.
    void drawPanel(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h, int dx = 0,
                   int dy = 0) const;
    // [ui] The panel from (panelX, panelY) at (0, 0) of dc, as large as the
    // clip allows, then bitmap at (x, y) with every key-coloured pixel
    // transparent. A null bitmap draws the panel alone.
    void drawOver(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h,
                  const vx::gui::CBitmap* bitmap, int x, int y, vx::gui::CColour key) const;

private:
    struct CCutout {
        const vx::gui::CView* shownWith;
        const vx::gui::CBitmap* picture;
        vx::gui::CRect rect;
    };
    std::vector<CCutout> cutouts;
};
