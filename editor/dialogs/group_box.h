#pragma once

#include "editor/dialogs/dialog_control.h"

// A frame with a caption in its top edge around related controls.
class CGroupBox : public CDialogControl {
public:
    void onPaint(vx::gui::CDrawContext& dc) override;
};
