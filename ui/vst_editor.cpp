#include "ui/vst_editor.h"

CVstEditor::CVstEditor(vst2::AudioEffect* owner) : vst2::AEffEditor(owner) {
    rect = {0, 0, kPanelHeight, kPanelWidth};
    owner->setEditor(this);
}

bool CVstEditor::getRect(vst2::ERect** out) {
    *out = &rect;
    return true;
}
