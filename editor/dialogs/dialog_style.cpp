/*
 * Drawing helpers the dialogs share: a line of text centred in a box, a flat outline and a dotted
 * focus frame, with the text size fixed by kTextHeight.
 */
#include "editor/dialogs/dialog_style.h"

#include <algorithm>

namespace dialog_style {

using vx::gui::CRect;

int centredText(vx::gui::CDrawContext& dc, std::string_view text, const CRect& box, CColour c,
                bool horizontallyToo) {
    // In a box 20 high the 14-row line starts 3 rows down.
    const int top = box.top + (box.height() - kLineHeight) / 2;
    int left = box.left;
    // Text wider than the box starts at its left edge, not before it.
    if (horizontallyToo) left += std::max(0, (box.width() - textWidth(text)) / 2);
    return dc.text(text, {left, top, box.right, top + kLineHeight}, c, true, kTextHeight);
}

int textWidth(std::string_view text) {
    return vx::gui::textWidth(text, kTextHeight);
}

void outline(vx::gui::CDrawContext& dc, const CRect& r, CColour c) {
    dc.frame3d(r, c, c);
}

void focusFrame(vx::gui::CDrawContext& dc, const CRect& r) {
    for (int x = r.left; x < r.right; x += 2) {
        dc.fill({x, r.top, x + 1, r.top + 1}, kFocus);
        dc.fill({x, r.bottom - 1, x + 1, r.bottom}, kFocus);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dc.fill({r.left, y, r.left + 1, y + 1}, kFocus);
        dc.fill({r.right - 1, y, r.right, y + 1}, kFocus);
    }
}

} // namespace dialog_style
