/*
 * Gives the host the panel's fixed size and forwards its idle calls to the engine.
 */
#include "ui/vst_editor.h"

#include "engine/engine.h"

CVstEditor::CVstEditor(vst2::AudioEffect* owner, CEngine* instrument)
    : vst2::AEffEditor(owner), engine(instrument) {
    // ERect runs top, left, bottom, right, so height precedes width: bottom 546, right 784.
    rect = {0, 0, kPanelHeight, kPanelWidth};
    owner->setEditor(this);
}

bool CVstEditor::getRect(vst2::ERect** out) {
    *out = &rect;
    return true;
}

void CVstEditor::idle() {
    if (engine) engine->editorIdle();
}
