#pragma once

#include "platform/vst2/audio_effect.h"

class CEngine;

// The editor's host side: the panel size and the open/close/idle calls.
class CVstEditor : public vst2::AEffEditor {
public:
    static constexpr int kPanelWidth = 784;
    static constexpr int kPanelHeight = 546;

    CVstEditor(vst2::AudioEffect* effect, CEngine* engine);
    bool getRect(vst2::ERect** out) override;
    // [ui] The host's periodic call while the editor is open.
    void idle() override;

private:
    CEngine* engine;
};
