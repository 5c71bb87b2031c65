/*
 * Paints a strip kEdge pixels thick along each side of its client area and leaves the inside
 * untouched.
 */
#include "editor/views/drop_highlight.h"

using vx::gui::CRect;

void CDropHighlight::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill({r.left, r.top, r.right, r.top + kEdge}, kColour);
    dc.fill({r.left, r.bottom - kEdge, r.right, r.bottom}, kColour);
    dc.fill({r.left, r.top, r.left + kEdge, r.bottom}, kColour);
    dc.fill({r.right - kEdge, r.top, r.right, r.bottom}, kColour);
}
