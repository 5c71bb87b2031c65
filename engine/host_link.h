#pragma once

#include "engine/transport_info.h"

#include <cstdint>

// What the engine needs from the instance that hosts it.
class CHostLink {
public:
    virtual ~CHostLink() = default;

    // [any] The re-entrancy guard shared by setParameter and the automation report.
    virtual bool acceptParameters() const = 0;
    virtual void setAcceptParameters(bool on) = 0;
    // [any] Tells the host that parameter index changed to value.
    virtual void setParameterAutomated(std::int32_t index, float value) = 0;
    // [audio] The host's transport for the block being processed, or nullptr
    // when it gives none.
    virtual const CTransportInfo* transport() = 0;
    // [audio]
    virtual std::int32_t outputLatency() = 0;
};
