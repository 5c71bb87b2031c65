#pragma once

#include "platform/gui/view.h"

#include <string>

// One control of an in-editor dialog: a window with a text, an enabled
// state and a place in the dialog's keyboard order. Every call is [ui].
class CDialogControl : public vx::gui::CView {
public:
    CDialogControl();
    const std::string& text() const { return label; }
    void setText(const std::string& t);
    bool enabled() const { return isEnabled; }
    // A disabled control takes no input and gives up the keyboard.
    void setEnabled(bool on);
    // Whether Tab stops here (only when enabled and shown, too).
    virtual bool takesFocus() const { return false; }
    bool canTakeFocus() const { return takesFocus() && isEnabled && reallyVisible(); }
    // A push button that Enter presses when it has the keyboard.
    virtual bool isPushButton() const { return false; }
    // The keyboard arrived with Tab (a text field then selects its text).
    virtual void focusedByTab() {}
    // Acts as a click would (push buttons, check boxes, radios).
    virtual void press() {}

    // Every control paints all of itself, so repaints need no erasing.
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onSetFocus() override { invalidate(false); }
    void onKillFocus() override { invalidate(false); }

protected:
    // A press takes the keyboard when the control can have it.
    void focusOnPress();

private:
    std::string label;
    bool isEnabled = true;
};
