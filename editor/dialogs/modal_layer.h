#pragma once

#include "platform/gui/view.h"

// A window over the whole frame that holds one dialog: it leaves the panel
// showing through, apart from a shadow under the dialog, and takes every
// mouse press and key that its dialog does not, so the panel below gets
// none while the dialog is shown.
class CModalLayer : public vx::gui::CView {
public:
    static constexpr int kShadow = 4;

    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    // The panel below has just painted the same area: the shadow goes over it.
    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onKeyDown(int, unsigned) override { return true; }
};
