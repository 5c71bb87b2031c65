#pragma once

#include "engine/host_event.h"

#include <array>
#include <atomic>
#include <cstdint>

// Receives each due event of a block.
class CEventSink {
public:
    virtual ~CEventSink() = default;
    // [audio]
    virtual void onEvent(const CHostEvent& event) = 0;
};

// The block's events in frame order, handed out one per sample.
// The order has a fixed room, made before the first block: a list longer
// than that has its excess dropped (and counted) like events past the end
// of the block, so no block allocates.
class CEventCursor {
public:
    // Events one block orders at most; no block of a real host holds more.
    static constexpr std::int32_t kCapacity = 4096;

    CEventCursor() = default;

    // [audio] The host's events for the next block (nullptr: none); the list
    // must stay readable until that block ends.
    void setPending(const CEventList* events) { pending = events; }
    const CEventList* pendingEvents() const { return pending; }

    // [audio] Start of block: orders the pending events by frame, equal ones
    // in host order.
    void sort();
    // [audio] The frame of the i-th event in host order (i below eventCount()).
    std::int32_t frameOf(std::int32_t i) const { return frames[std::size_t(i)]; }
    // [audio] Hands at most one event whose frame is below sampleIndex to the sink.
    void dispatch(std::int32_t sampleIndex, CEventSink* sink);
    // [audio] End of block: undelivered events are dropped.
    void endBlock();

    std::int32_t eventCount() const { return count; }
    std::int32_t nextIndex() const { return next; }
    // [any] Events left out since the instance started because their list
    // held more than kCapacity.
    std::uint32_t overflowed() const { return dropped.load(std::memory_order_relaxed); }

private:
    const CEventList* pending = nullptr;
    std::array<std::int32_t, kCapacity> order{};
    std::array<std::int32_t, kCapacity> scratch{};
    std::array<std::int32_t, kCapacity> frames{};
    std::int32_t next = 0;
    std::int32_t count = 0;
    std::atomic<std::uint32_t> dropped{0};
};
