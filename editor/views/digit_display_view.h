#pragma once

#include "controls/digit_display.h"
#include "editor/views/control_view.h"

// Seven-segment cells stretched to the display's scale in a sunken frame.
class CDigitDisplayView : public CControlView {
public:
    CDigitDisplayView(CDigitDisplay& model, const CPanelPainter& painter)
        : CControlView(model, painter), display(model) {}
    // [any] The bitmap of a glyph code, 0 for a code without one.
    static int glyphBitmapId(int glyph);
    void onPaint(vx::gui::CDrawContext& dc) override;
    // The column right of the frame shows the panel.
    bool onEraseBackground(vx::gui::CDrawContext& dc) override;

protected:
    bool modelHidden() const override { return display.isHidden(); }

private:
    CDigitDisplay& display;
};
