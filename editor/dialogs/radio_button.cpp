/*
 * Draws the round mark of a radio button as one-pixel-high strips around a centre column.
 */
#include "editor/dialogs/radio_button.h"

#include "editor/dialogs/dialog_style.h"

using namespace dialog_style;

namespace {

// Half-widths of the rows of an 11-pixel disc and of its 5-pixel dot.
constexpr int kDisc[11] = {2, 3, 4, 5, 5, 5, 5, 5, 4, 3, 2};
constexpr int kDot[5] = {1, 2, 2, 2, 1};

} // namespace

void CRadioButton::paintMark(vx::gui::CDrawContext& dc, const vx::gui::CRect& s) {
    const int cx = s.left + 5;
    const CColour edge = enabled() ? kWellEdge : kGroupLine;
    for (int y = 0; y < 11; ++y) {
        const int h = kDisc[y];
        dc.fill({cx - h, s.top + y, cx + h + 1, s.top + y + 1}, edge);
        // The first and last rows are all edge. Row 1 has h 3 and inner 1, so 3 of its 7 pixels
        // are well; row 5 has 9 of 11.
        const int inner = (y == 0 || y == 10) ? -1 : (y == 1 || y == 9) ? h - 2 : h - 1;
        if (inner >= 0) dc.fill({cx - inner, s.top + y, cx + inner + 1, s.top + y + 1}, kWell);
    }
    if (!checked()) return;
    const CColour c = enabled() ? kAccent : kTextDisabled;
    // Starting at row 3 leaves three rows above and below the dot.
    for (int y = 0; y < 5; ++y) dc.fill({cx - kDot[y], s.top + 3 + y, cx + kDot[y] + 1, s.top + 4 + y}, c);
}
