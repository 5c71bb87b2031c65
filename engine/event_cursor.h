#pragma once

#include "platform/vst2/abi.h"

#include <cstdint>
#include <vector>

// Receives each due event of a block.
class CEventSink {
public:
    virtual ~CEventSink() = default;
    // [audio]
    virtual void onEvent(const vst2::VstEvent& event) = 0;
};

// The block's MIDI events in deltaFrames order, handed out one per sample.
class CEventCursor {
public:
    CEventCursor();

    // [audio] Kept from processEvents until the next block.
    void setPending(const vst2::VstEvents* events) { pending = events; }
    const vst2::VstEvents* pendingEvents() const { return pending; }

    // [audio] Start of block: orders the pending events (stable by deltaFrames).
    void sort();
    // [audio] Hands at most one event whose deltaFrames is below sampleIndex to the sink.
    void dispatch(std::int32_t sampleIndex, CEventSink* sink);
    // [audio] End of block: undelivered events are dropped.
    void endBlock();

    std::int32_t eventCount() const { return count; }
    std::int32_t nextIndex() const { return next; }

private:
    const vst2::VstEvents* pending = nullptr;
    std::vector<std::int32_t> order;
    std::int32_t next = 0;
    std::int32_t count = 0;
};
