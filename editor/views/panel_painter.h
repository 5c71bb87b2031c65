#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

// Draws controls over the panel picture so that they seem to sit on it.
// The picture is the shared skin bitmap 3030, loaded once per process.
class CPanelPainter {
public:
    static constexpr int kPanelBitmap = 3030;
    static constexpr vx::gui::CColour kRedKey = vx::gui::rgb(255, 0, 0);
    static constexpr vx::gui::CColour kBlackKey = vx::gui::rgb(0, 0, 0);

    // [ui] The panel picture; an empty bitmap when the skin lacks it.
    const vx::gui::CBitmap& selectPanel() const;
    int width() const { return selectPanel().width(); }
    int height() const { return selectPanel().height(); }
    // [ui] The panel from (panelX, panelY) at (0, 0) of dc, as large as the
    // clip allows, then bitmap at (x, y) with every key-coloured pixel
    // transparent. A null bitmap draws the panel alone.
    void drawOver(vx::gui::CDrawContext& dc, int panelX, int panelY, int w, int h,
                  const vx::gui::CBitmap* bitmap, int x, int y, vx::gui::CColour key) const;
};
