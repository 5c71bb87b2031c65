#pragma once

#include "editor/dialogs/toggle_control.h"

// A radio button: a click ticks it; the dialog clears the others of its
// choice (each button stands alone, as the templates have them).
class CRadioButton : public CToggleControl {
protected:
    void clicked() override { setChecked(true); }
    void paintMark(vx::gui::CDrawContext& dc, const vx::gui::CRect& square) override;
};
