#include "engine/event_cursor.h"

#include <algorithm>

void CEventCursor::sort() {
    next = 0;
    count = 0;
    if (!pending) return;
    std::int32_t n = pending->size();
    if (n <= 0) {
        pending = nullptr;
        return;
    }
    if (n > kCapacity) {
        dropped.fetch_add(std::uint32_t(n - kCapacity), std::memory_order_relaxed);
        n = kCapacity;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        order[std::size_t(i)] = i;
        frames[std::size_t(i)] = pending->frame(i);
    }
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

void CEventCursor::dispatch(std::int32_t sampleIndex, CEventSink* sink) {
    if (!pending || next >= count) return;
    const std::int32_t index = order[std::size_t(next)];
    if (frames[std::size_t(index)] < sampleIndex) {
        ++next;
        if (sink) sink->onEvent(pending->event(index));
        if (next >= count) pending = nullptr;
    }
}

void CEventCursor::endBlock() {
    pending = nullptr;
    next = 0;
    count = 0;
}
