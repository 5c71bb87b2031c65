#pragma once

#include "formats/vst2/audio_effect.h"

class CEditor;

// The instrument's editor behind the effEdit* opcodes.
class CVstEditor : public vst2::AEffEditor {
public:
    CVstEditor(vst2::AudioEffect* effect, CEditor& editor);

    // [ui] Always 784 x 546 at the panel's scale, whatever display size is stored.
    bool getRect(vst2::ERect** out) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onKeyDown(int character, int virtualKey, int modifiers) override;
    bool onKeyUp(int character, int virtualKey, int modifiers) override;

private:
    CEditor& panel;
};
