#pragma once

#include "controls/continuous_control.h"
#include "editor/views/control_view.h"

// What the knob's and the fader's windows share: a drag held by the mouse
// capture, the double click to the default, the MIDI-learn gesture and the
// wheel, whose turns the control keeps (at a limit too) so that the panel
// under it does not scroll instead.
class CContinuousControlView : public CControlView {
public:
    CContinuousControlView(CContinuousControl& model, const CPanelPainter& painter)
        : CControlView(model, painter), continuous(model) {}
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    void onRightDown(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { continuous.cancelDrag(); }
    void onCancelMode() override;
    bool onMouseWheel(vx::gui::CPoint p, int notches, bool horizontal, unsigned flags) override;

protected:
    void abandonGesture() override { continuous.cancelDrag(); }

private:
    CContinuousControl& continuous;
};
