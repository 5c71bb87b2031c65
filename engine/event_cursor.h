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
    // Lists longer than this are damaged, not music: no block could play them.
    static constexpr std::int32_t kMaxEvents = 1 << 20;
    // Room made before the first block, so that ordinary blocks never allocate.
    static constexpr std::int32_t kPreallocated = 4096;

    CEventCursor();

    // [audio] Kept from processEvents until the end of the next block.
    void setPending(const vst2::VstEvents* events) { pending = events; }
    const vst2::VstEvents* pendingEvents() const { return pending; }

    // [audio] Start of block: orders the pending events by deltaFrames, equal
    // ones in host order.
    void sort();
    // [audio] Hands at most one event whose deltaFrames is below sampleIndex to the sink.
    void dispatch(std::int32_t sampleIndex, CEventSink* sink);
    // [audio] End of block: undelivered events are dropped.
    void endBlock();

    std::int32_t eventCount() const { return count; }
    std::int32_t nextIndex() const { return next; }

private:
    bool makeRoom(std::size_t n);

    const vst2::VstEvents* pending = nullptr;
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> scratch;
    std::vector<std::int32_t> frames;
    std::int32_t next = 0;
    std::int32_t count = 0;
};
