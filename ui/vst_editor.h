#pragma once

#include "platform/vst2/audio_effect.h"

// The editor's host side: the panel size and the open/close/idle calls.
class CVstEditor : public vst2::AEffEditor {
public:
    static constexpr int kPanelWidth = 784;
    static constexpr int kPanelHeight = 546;

    explicit CVstEditor(vst2::AudioEffect* effect);
    bool getRect(vst2::ERect** out) override;
};
