#pragma once

#include "controls/fader.h"
#include "editor/views/continuous_control_view.h"

// Groove and thumb over the panel, red being transparent in the thumb.
class CFaderView : public CContinuousControlView {
public:
    static constexpr int kLargeThumbBitmap = 3036;
    static constexpr int kSmallThumbBitmap = 3037;

    CFaderView(CFader& model, const CPanelPainter& painter)
        : CContinuousControlView(model, painter), fader(model) {}
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;

private:
    CFader& fader;
};
