/*
 * Paints a shadow along the right and bottom edges of each visible child.
 */
#include "editor/dialogs/modal_layer.h"

#include "editor/dialogs/dialog_style.h"

void CModalLayer::onPaint(vx::gui::CDrawContext& dc) {
    for (const vx::gui::CView* d : children()) {
        if (!d->visible()) continue;
        const vx::gui::CRect r = d->rect();
        dc.fill({r.right, r.top + kShadow, r.right + kShadow, r.bottom + kShadow}, dialog_style::kShadow);
        // Stops at r.right, because the strip above already fills the corner.
        dc.fill({r.left + kShadow, r.bottom, r.right, r.bottom + kShadow}, dialog_style::kShadow);
    }
}
