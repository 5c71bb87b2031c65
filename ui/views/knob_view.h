/*
 * Shows a CKnob and passes mouse input to it, the knob being held by reference and so having to
 * outlive the view.
 */
#pragma once

#include "ui/knob.h"
#include "ui/views/control_view.h"

// A frame of the shared knob strip over the panel, red being transparent.
class CKnobView : public CControlView {
public:
    static constexpr int kStripBitmap = 3000;

    CKnobView(CKnob& model, const CPanelPainter& painter) : CControlView(model, painter), knob(model) {}
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    void onRightDown(vx::gui::CPoint p, unsigned flags) override;
    // Once the capture is gone the button release may never arrive here, so the drag ends now
    // rather than waiting for onLeftUp.
    void onCaptureLost() override { knob.cancelDrag(); }
    void onCancelMode() override;

private:
    CKnob& knob;
};
