#pragma once

#include "platform/vst2/abi.h"

#include <array>
#include <atomic>
#include <cstdint>

// Receives each due event of a block.
class CEventSink {
public:
    virtual ~CEventSink() = default;
    // [audio]
    virtual void onEvent(const vst2::VstEvent& event) = 0;
};

// The block's MIDI events in deltaFrames order, handed out one per sample.
// The order has a fixed room, made before the first block: a list longer
// than that has its excess dropped (and counted) like events past the end
// of the block, so no block allocates.
class CEventCursor {
public:
    // Lists longer than this are damaged, not music: no block could play them.
    static constexpr std::int32_t kMaxEvents = 1 << 20;
    // Events one block orders at most; no block of a real host holds more.
    static constexpr std::int32_t kCapacity = 4096;

    CEventCursor() = default;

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
    // [any] Events left out since the instance started because their list
    // held more than kCapacity.
    std::uint32_t overflowed() const { return dropped.load(std::memory_order_relaxed); }

private:
    const vst2::VstEvents* pending = nullptr;
    std::array<std::int32_t, kCapacity> order{};
    std::array<std::int32_t, kCapacity> scratch{};
    std::array<std::int32_t, kCapacity> frames{};
    std::int32_t next = 0;
    std::int32_t count = 0;
    std::atomic<std::uint32_t> dropped{0};
};
