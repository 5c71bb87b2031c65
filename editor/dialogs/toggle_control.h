#pragma once

#include "editor/dialogs/dialog_control.h"

#include <functional>

// A mark and a text beside it that a click (press and release on the
// control) or Space acts on: the shared part of check boxes and radio
// buttons. onClick runs after the control changed its own state.
class CToggleControl : public CDialogControl {
public:
    static constexpr int kMarkSize = 11;

    std::function<void()> onClick;
    bool checked() const { return on; }
    void setChecked(bool c);

    bool takesFocus() const override { return true; }
    void press() override;

    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { tracking = false; }
    bool onKeyDown(int key, unsigned flags) override;

protected:
    // What a click does to the state before onClick runs.
    virtual void clicked() = 0;
    // The mark in its square (the control's left, centred in its height).
    virtual void paintMark(vx::gui::CDrawContext& dc, const vx::gui::CRect& square) = 0;

private:
    bool on = false;
    bool tracking = false;
};
