#include "engine/event_cursor.h"

namespace {
// Hosts send a few hundred events a block at most; anything beyond this is
// a damaged list, not music.
constexpr std::int32_t kMaxEvents = 1 << 16;
constexpr std::int32_t kPreallocated = 4096;
} // namespace

CEventCursor::CEventCursor() {
    order.reserve(kPreallocated);
}

void CEventCursor::sort() {
    next = 0;
    count = 0;
    order.clear();
    if (!pending) return;
    std::int32_t n = pending->numEvents;
    if (n <= 0 || n > kMaxEvents) {
        pending = nullptr;
        return;
    }
    // Grows only when a host sends more than ever before; the capacity stays.
    if (std::size_t(n) > order.capacity()) order.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const vst2::VstEvent* e = pending->events[i];
        const std::int32_t frames = e ? e->deltaFrames : 0x7fffffff;
        std::size_t at = order.size();
        for (std::size_t j = 0; j < order.size(); ++j) {
            const vst2::VstEvent* o = pending->events[order[j]];
            const std::int32_t of = o ? o->deltaFrames : 0x7fffffff;
            if (of > frames) {
                at = j;
                break;
            }
        }
        order.insert(order.begin() + std::ptrdiff_t(at), i);
    }
    count = n;
}

void CEventCursor::dispatch(std::int32_t sampleIndex, CEventSink* sink) {
    if (!pending || next >= count) return;
    const vst2::VstEvent* e = pending->events[order[std::size_t(next)]];
    if (e == nullptr) {
        ++next;
    } else if (e->deltaFrames < sampleIndex) {
        ++next;
        if (sink) sink->onEvent(*e);
    }
    if (next >= count) pending = nullptr;
}

void CEventCursor::endBlock() {
    pending = nullptr;
    next = 0;
    count = 0;
    order.clear();
}
