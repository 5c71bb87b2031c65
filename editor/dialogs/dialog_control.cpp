#include "editor/dialogs/dialog_control.h"

#include "editor/dialogs/dialog_style.h"

CDialogControl::CDialogControl() {
    eraseColour = dialog_style::kFace;
}

void CDialogControl::setText(const std::string& t) {
    if (t == label) return;
    label = t;
    invalidate(true);
}

void CDialogControl::setEnabled(bool on) {
    if (on == isEnabled) return;
    isEnabled = on;
    if (!on && hasCapture()) releaseCapture();
    // The keyboard goes to the dialog, which still takes Tab, Enter and Escape.
    if (!on && hasFocus() && parent()) parent()->setFocus();
    invalidate(true);
}

void CDialogControl::focusOnPress() {
    if (canTakeFocus() && !hasFocus()) setFocus();
}
