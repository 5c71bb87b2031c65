/*
 * Puts a CFader on screen and feeds it the mouse; a drag runs from press through moves to release,
 * or ends early when the capture goes.
 */
#pragma once

#include "ui/fader.h"
#include "ui/views/control_view.h"

// Groove and thumb over the panel, red being transparent in the thumb.
class CFaderView : public CControlView {
public:
    static constexpr int kLargeThumbBitmap = 3036;
    static constexpr int kSmallThumbBitmap = 3037;

    // One object serves both as the base's model and as fader, held by reference, so it must
    // outlive the view.
    CFaderView(CFader& model, const CPanelPainter& painter) : CControlView(model, painter), fader(model) {}
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    void onRightDown(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { fader.cancelDrag(); }
    void onCancelMode() override;

private:
    CFader& fader;
};
