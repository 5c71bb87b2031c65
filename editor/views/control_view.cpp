/*
 * Keeps a panel control's window in step with its model. Creation places the window at the model's
 * rectangle and reports it open; onDestroy() gives up a held gesture and then reports it closed.
 * Hiding is polled through modelHidden(), and the factory at the end picks the view class from the
 * model's kind.
 */
#include "editor/views/control_view.h"

#include "controls/control.h"
#include "editor/views/digit_display_view.h"
#include "editor/views/fader_view.h"
#include "editor/views/image_button_view.h"
#include "editor/views/knob_view.h"
#include "editor/views/lamp_view.h"
#include "editor/views/panel_painter.h"

bool CControlView::createOn(vx::gui::CView& surface) {
    const vx::gui::CRect r =
        vx::gui::CRect::sized(control.x(), control.y(), control.width(), control.height());
    // If creation fails, the model is not told that a window is open.
    if (!create(&surface, r, !modelHidden())) return false;
    control.setWindowOpen(true);
    return true;
}

void CControlView::followHidden() {
    const bool wanted = !modelHidden();
    // Polled repeatedly, so an unchanged state must not cause a repaint.
    if (wanted == visible()) return;
    show(wanted);
    // The panel shows again where a hidden control was, and its printing
    // comes or goes with it. The parent takes client coordinates, which
    // are its content's less its scroll.
    vx::gui::CView* surface = parent();
    if (!surface) return;
    const vx::gui::CPoint scrolled = surface->scrollOffset();
    surface->invalidateRect(rect().offset(-scrolled.x, -scrolled.y), true);
    surface->invalidateRect(panel.cutoutOf(*this).offset(-scrolled.x, -scrolled.y), true);
}

void CControlView::onDestroy() {
    // The gesture ends while the model still counts its window as open.
    abandonGesture();
    control.setWindowOpen(false);
}

void CControlView::drawPanelUnder(vx::gui::CDrawContext& dc) const {
    panel.drawOver(dc, control.x(), control.y(), control.width(), control.height(), nullptr, 0, 0, 0);
}

CControlView* makeControlView(CControl& model, const CPanelPainter& painter) {
    // The casts are unchecked, so kind() must agree with the model's real class.
    switch (model.kind()) {
    case CControl::kImageButton:
        return new CImageButtonView(static_cast<CImageButton&>(model), painter);
    case CControl::kLamp:
        return new CLampView(static_cast<CLamp&>(model), painter);
    case CControl::kDigitDisplay:
        return new CDigitDisplayView(static_cast<CDigitDisplay&>(model), painter);
    case CControl::kKnob:
        return new CKnobView(static_cast<CKnob&>(model), painter);
    case CControl::kFader:
        return new CFaderView(static_cast<CFader&>(model), painter);
    }
    return nullptr;
}
