#pragma once

#include "controls/lamp.h"
#include "editor/views/control_view.h"

// An LED over the panel, black being transparent.
class CLampView : public CControlView {
public:
    CLampView(CLamp& model, const CPanelPainter& painter) : CControlView(model, painter), lamp(model) {}
    // [any] The off or on bitmap of a lamp style.
    static int bitmapId(int style, bool on);
    void onPaint(vx::gui::CDrawContext& dc) override;

private:
    CLamp& lamp;
};
