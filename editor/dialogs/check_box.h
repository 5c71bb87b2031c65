#pragma once

#include "editor/dialogs/toggle_control.h"

// A check box that a click ticks or clears.
class CCheckBox : public CToggleControl {
protected:
    void clicked() override { setChecked(!checked()); }
    void paintMark(vx::gui::CDrawContext& dc, const vx::gui::CRect& square) override;
};
