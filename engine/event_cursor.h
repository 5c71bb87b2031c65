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

// The block's events in frame order, handed out one per sample: an event
// at frame f takes effect from sample f + 1. What a block could not hand
// out (its last frame or beyond) is copied and carried into the next block
// with its frame moved back by the block's length, so a note lands at the
// same sample however the host splits its blocks; carried events go first
// among equal frames. All room is fixed before the first block: a list
// longer than the order holds, or more carried events than the carry holds,
// has its latest events dropped (and counted), so no block allocates.
class CEventCursor {
public:
    // Events one block orders at most; no block of a real host holds more.
    static constexpr std::int32_t kCapacity = 4096;
    // Events carried from one block into the next at most.
    static constexpr std::int32_t kCarryCapacity = 512;

    CEventCursor() = default;

    // [audio] The host's events for the next block (nullptr: none); the list
    // must stay readable until that block ends.
    void setPending(const CEventList* events) { pending = events; }
    const CEventList* pendingEvents() const { return pending; }

    // [audio] Start of block: orders the carried and the pending events by
    // frame, carried ones first, equal ones in host order.
    void sort();
    // [audio] The frame of the i-th event in the block's order before the
    // sort (i below eventCount()).
    std::int32_t frameOf(std::int32_t i) const { return frames[std::size_t(i)]; }
    // [audio] Hands at most one event whose frame is below sampleIndex to the sink.
    void dispatch(std::int32_t sampleIndex, CEventSink* sink);
    // [audio] End of a block of blockFrames samples: undelivered events are
    // carried into the next block.
    void endBlock(std::int32_t blockFrames);
    // [any, not during a block] Everything undelivered is dropped, carried
    // events included.
    void clear();

    std::int32_t eventCount() const { return count; }
    std::int32_t nextIndex() const { return next; }
    // Events carried into the next block.
    std::int32_t carriedCount() const { return held; }
    // [any] Events left out since the instance started because their list
    // held more than kCapacity or the carry more than kCarryCapacity.
    std::uint32_t overflowed() const { return dropped.load(std::memory_order_relaxed); }

private:
    CHostEvent eventAt(std::int32_t index) const;

    const CEventList* pending = nullptr;
    std::array<std::int32_t, kCapacity> order{};
    std::array<std::int32_t, kCapacity> scratch{};
    std::array<std::int32_t, kCapacity> frames{};
    // This block's carried events take the order's first inBlock indices.
    std::array<CHostEvent, kCarryCapacity> inBlockEvents{};
    std::int32_t inBlock = 0;
    // What endBlock carries for the next sort.
    std::array<CHostEvent, kCarryCapacity> carryEvents{};
    std::array<std::int32_t, kCarryCapacity> carryFrames{};
    std::int32_t held = 0;
    std::int32_t next = 0;
    std::int32_t count = 0;
    std::atomic<std::uint32_t> dropped{0};
};
