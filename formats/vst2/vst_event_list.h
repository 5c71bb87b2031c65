#pragma once

#include "engine/host_event.h"
#include "formats/vst2/abi.h"

// The host's VstEvents as the instrument's event list, read in place.
class CVstEventList : public CEventList {
public:
    // Lists longer than this are damaged, not music: no block could play them.
    static constexpr std::int32_t kMaxEvents = 1 << 20;

    // [audio] The list of effProcessEvents (nullptr: none).
    void reset(const vst2::VstEvents* events);

    std::int32_t size() const override { return count; }
    std::int32_t frame(std::int32_t i) const override { return list[i]->deltaFrames; }
    CHostEvent event(std::int32_t i) const override;

private:
    vst2::VstEvent* const* list = nullptr;
    std::int32_t count = 0;
};
