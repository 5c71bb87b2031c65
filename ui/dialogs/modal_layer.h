#pragma once

#include "platform/gui/view.h"

// A window over the whole frame that holds one dialog: it paints nothing
// (the panel shows through) and takes every mouse press and key that its
// dialog does not, so the panel below gets none while the dialog is shown.
class CModalLayer : public vx::gui::CView {
public:
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    bool onKeyDown(int, unsigned) override { return true; }
};
