#include "engine/event_cursor.h"

#include <algorithm>

void CEventCursor::sort() {
    next = 0;
    count = 0;
    inBlock = held;
    for (std::int32_t i = 0; i < held; ++i) {
        inBlockEvents[std::size_t(i)] = carryEvents[std::size_t(i)];
        frames[std::size_t(i)] = carryFrames[std::size_t(i)];
    }
    held = 0;
    std::int32_t listed = pending ? pending->size() : 0;
    if (listed < 0) listed = 0;
    if (listed > kCapacity - inBlock) {
        dropped.fetch_add(std::uint32_t(listed - (kCapacity - inBlock)), std::memory_order_relaxed);
        listed = kCapacity - inBlock;
    }
    for (std::int32_t i = 0; i < listed; ++i) frames[std::size_t(inBlock + i)] = pending->frame(i);
    const std::int32_t n = inBlock + listed;
    if (listed == 0) pending = nullptr;
    if (n == 0) return;
    for (std::int32_t i = 0; i < n; ++i) order[std::size_t(i)] = i;
    // Stable merge passes: each event lands after every earlier one whose
    // frame is not larger, which is the insertion order by frame
    // without its quadratic cost on long lists.
    std::int32_t* from = order.data();
    std::int32_t* to = scratch.data();
    for (std::int32_t width = 1; width < n; width *= 2) {
        for (std::int32_t lo = 0; lo < n; lo += 2 * width) {
            const std::int32_t mid = std::min(lo + width, n);
            const std::int32_t hi = std::min(lo + 2 * width, n);
            std::int32_t a = lo, b = mid, k = lo;
            while (a < mid && b < hi)
                to[k++] = frames[std::size_t(from[b])] < frames[std::size_t(from[a])] ? from[b++] : from[a++];
            while (a < mid) to[k++] = from[a++];
            while (b < hi) to[k++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != order.data()) std::copy(from, from + n, order.data());
    count = n;
}

CHostEvent CEventCursor::eventAt(std::int32_t index) const {
    if (index < inBlock) return inBlockEvents[std::size_t(index)];
    return pending->event(index - inBlock);
}

void CEventCursor::dispatch(std::int32_t sampleIndex, CEventSink* sink) {
    if (next >= count) return;
    const std::int32_t index = order[std::size_t(next)];
    if (frames[std::size_t(index)] < sampleIndex) {
        ++next;
        if (sink) sink->onEvent(eventAt(index));
        if (next >= count) pending = nullptr;
    }
}

void CEventCursor::endBlock(std::int32_t blockFrames) {
    if (blockFrames < 0) blockFrames = 0;
    for (std::int32_t j = next; j < count; ++j) {
        const std::int32_t index = order[std::size_t(j)];
        if (held >= kCarryCapacity) {
            // The order is by frame: the latest events are the ones left out.
            dropped.fetch_add(std::uint32_t(count - j), std::memory_order_relaxed);
            break;
        }
        // An event on the last frame becomes due at the next block's first
        // sample (-1 < 0), one past its frame as inside a block; earlier
        // frames than that mean no later.
        const std::int64_t moved = std::int64_t(frames[std::size_t(index)]) - blockFrames;
        carryFrames[std::size_t(held)] = std::int32_t(std::max<std::int64_t>(moved, -1));
        carryEvents[std::size_t(held)] = eventAt(index);
        ++held;
    }
    pending = nullptr;
    inBlock = 0;
    next = 0;
    count = 0;
}

void CEventCursor::clear() {
    pending = nullptr;
    inBlock = 0;
    held = 0;
    next = 0;
    count = 0;
}
