#pragma once

#include "platform/vst2/abi.h"

#include <cstdint>

// What the engine needs from the plug-in object that hosts it.
class CHostLink {
public:
    virtual ~CHostLink() = default;

    // [any] The re-entrancy guard shared by setParameter and the automation report.
    virtual bool acceptParameters() const = 0;
    virtual void setAcceptParameters(bool on) = 0;
    // [any] Tells the host that parameter index changed to value.
    virtual void setParameterAutomated(std::int32_t index, float value) = 0;
    // [audio] The host's time information, or nullptr when it gives none.
    virtual const vst2::VstTimeInfo* timeInfo(std::int32_t filter) = 0;
    // [audio]
    virtual std::int32_t outputLatency() = 0;
    // [ui]
    virtual bool sizeWindow(std::int32_t width, std::int32_t height) = 0;
};
