/*
 * Paints a row of digit cells by turning each glyph code from the model into a skin bitmap and
 * stretching it into its cell. The panel is drawn in the erase pass, before the cells and the
 * frame.
 */
#include "editor/views/digit_display_view.h"

#include "platform/gui/resources.h"

int CDigitDisplayView::glyphBitmapId(int glyph) {
    if (glyph >= 0 && glyph <= 9) return 3043 + glyph;
    if (glyph == CDigitDisplay::kZeroPoint) return 3053;
    // These bitmaps are consecutive: code 14 gives 3058.
    if (glyph >= 11 && glyph <= 19) return 3055 + glyph - 11;
    if (glyph == CDigitDisplay::kBlank) return 3065;
    if (glyph == CDigitDisplay::kMinus) return 3064;
    return 0;
}

bool CDigitDisplayView::onEraseBackground(vx::gui::CDrawContext& dc) {
    drawPanelUnder(dc);
    return true;
}

void CDigitDisplayView::onPaint(vx::gui::CDrawContext& dc) {
    const int w = display.cellWidth();
    const int h = display.cellHeight();
    const int n = display.cellCount();
    for (int i = 0; i < n; ++i) {
        const vx::gui::CBitmap* glyph = vx::gui::skinBitmap(glyphBitmapId(display.glyph(i)));
        // Cells start one pixel in to leave room for the frame; at width 10, cell 2 starts at x =
        // 21.
        if (glyph) dc.stretch(*glyph, glyph->bounds(), vx::gui::CRect::sized(w * i + 1, 1, w, h));
    }
    dc.frame3d({0, 0, n * w + 2, h + 2}, vx::gui::rgb(51, 51, 51), vx::gui::rgb(208, 208, 208));
}
