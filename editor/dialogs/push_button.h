#pragma once

#include "editor/dialogs/dialog_control.h"

#include <functional>

// A push button: a click on it (press and release inside), Space while it
// has the keyboard, or Enter for the dialog's default button.
class CPushButton : public CDialogControl {
public:
    std::function<void()> onClick;
    // The default button has the accent frame Enter refers to.
    void setDefault(bool on);
    bool isDefault() const { return defaultLook; }

    bool takesFocus() const override { return true; }
    bool isPushButton() const override { return true; }
    void press() override;

    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override;
    bool onKeyDown(int key, unsigned flags) override;

private:
    void setPressed(bool on);
    bool defaultLook = false;
    bool tracking = false;
    bool pressedLook = false;
};
