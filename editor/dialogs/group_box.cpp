/*
 * Paints a frame whose top line runs at half the caption's line height and is cleared behind the
 * caption.
 */
#include "editor/dialogs/group_box.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>

using namespace dialog_style;
using vx::gui::CRect;

void CGroupBox::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, kFace);
    const int lineY = r.top + kLineHeight / 2;
    const CRect frame{r.left, lineY, r.right, r.bottom};
    outline(dc, frame, kGroupLine);
    if (text().empty()) return;
    const int w = textWidth(text());
    // The gap reaches 4 pixels past the text on both sides, but stops 6 short of the right edge
    // for a long caption.
    const CRect gap{r.left + 6, lineY, std::min(r.right - 6, r.left + 10 + w + 4), lineY + 1};
    dc.fill(gap, kFace);
    dc.text(text(), {r.left + 10, r.top, r.right - 8, r.top + kLineHeight}, kGroupText, true, kTextHeight);
}
