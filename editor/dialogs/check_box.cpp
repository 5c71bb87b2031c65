/*
 * Paints the square of a check box and, when it is ticked, the mark inside it, in dimmer colours
 * while disabled.
 */
#include "editor/dialogs/check_box.h"

#include "editor/dialogs/dialog_style.h"

using namespace dialog_style;

void CCheckBox::paintMark(vx::gui::CDrawContext& dc, const vx::gui::CRect& s) {
    dc.fill(s, kWell);
    outline(dc, s, enabled() ? kWellEdge : kGroupLine);
    if (!checked()) return;
    // A tick of two strokes, two pixels thick.
    const CColour c = enabled() ? kAccent : kTextDisabled;
    // The second pass repeats both strokes one row lower.
    for (int d = 0; d < 2; ++d) {
        dc.line({s.left + 2, s.top + 5 + d}, {s.left + 4, s.top + 7 + d}, c);
        dc.line({s.left + 4, s.top + 7 + d}, {s.left + 8, s.top + 3 + d}, c);
    }
}
