#pragma once

#include "controls/knob.h"
#include "editor/views/continuous_control_view.h"

// A frame of the shared knob strip over the panel, red being transparent.
class CKnobView : public CContinuousControlView {
public:
    static constexpr int kStripBitmap = 3000;

    CKnobView(CKnob& model, const CPanelPainter& painter)
        : CContinuousControlView(model, painter), knob(model) {}
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;

private:
    CKnob& knob;
};
