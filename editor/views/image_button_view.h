#pragma once

#include "controls/image_button.h"
#include "editor/views/control_view.h"

// Push button, latching switch or radio member, drawn from its skin.
class CImageButtonView : public CControlView {
public:
    static constexpr int kRepeatTimer = 1;

    CImageButtonView(CImageButton& model, const CPanelPainter& painter)
        : CControlView(model, painter), button(model) {}
    // [any] Released and pressed bitmap of a skin; 0 for a skin we do not know.
    static int skinBitmapId(int skinType, bool on);

    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onTimer(int timerId) override;
    void onRightDown(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override;
    void onCancelMode() override;
    void onKillFocus() override;

protected:
    bool modelHidden() const override { return button.isHidden(); }
    // A held press ends as a release outside: nothing is sent.
    void abandonGesture() override {
        if (button.holdsCapture() || button.timerRunning()) button.leftButtonUp(false);
    }

private:
    bool inside(vx::gui::CPoint p) const { return clientRect().contains(p.x, p.y); }
    // The window follows the model's capture and repeat timer.
    void followModel();

    CImageButton& button;
    bool releasing = false;
};
