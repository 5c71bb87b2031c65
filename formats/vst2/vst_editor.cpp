/*
 * Forwards the host's editor calls to the instrument's panel and keeps the base class's window
 * handle in step with what the panel reports.
 */
#include "formats/vst2/vst_editor.h"

#include "editor/editor.h"

CVstEditor::CVstEditor(vst2::AudioEffect* owner, CEditor& editor) : vst2::AEffEditor(owner), panel(editor) {
    rect = {0, 0, CEditor::kPanelHeight, CEditor::kPanelWidth};
}

bool CVstEditor::getRect(vst2::ERect** out) {
    // The panel's size in the device pixels of its scale.
    const vx::gui::CScale s = panel.scale();
    // ERect runs top, left, bottom, right, so height comes before width.
    rect = {0, 0, std::int16_t(s.toDevice(CEditor::kPanelHeight)),
            std::int16_t(s.toDevice(CEditor::kPanelWidth))};
    *out = &rect;
    return true;
}

bool CVstEditor::open(void* parent) {
    const bool opened = panel.open(parent);
    // Read back even after a failed open, so isOpen() follows the panel and not the request.
    systemWindow = panel.shownIn();
    return opened;
}

void CVstEditor::close() {
    panel.close();
    systemWindow = panel.shownIn();
}

void CVstEditor::idle() {
    panel.idle();
}

bool CVstEditor::onKeyDown(int character, int virtualKey, int modifiers) {
    return panel.keyDown(character, virtualKey, modifiers);
}

bool CVstEditor::onKeyUp(int character, int virtualKey, int modifiers) {
    return panel.keyUp(character, virtualKey, modifiers);
}
