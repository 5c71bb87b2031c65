#pragma once

#include "engine/event_cursor.h"

#include <array>
#include <cstdint>

// The sample at which the event cursor hands out its next event: one per
// sample, each at the first sample past its frame. The block's frame
// values are sorted here as the cursor sorted its order (by value, which is
// all that matters for the timing).
class CEventTiming {
public:
    // [audio] After the cursor's sort, before the block's first dispatch.
    explicit CEventTiming(const CEventCursor& events) : cursor(events) {
        count = events.eventCount();
        if (count <= 0) {
            count = 0;
            return;
        }
        if (count > kSorted) return;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t f = events.frameOf(i);
            std::int32_t k = i;
            for (; k > 0 && sorted[std::size_t(k - 1)] > f; --k)
                sorted[std::size_t(k)] = sorted[std::size_t(k - 1)];
            sorted[std::size_t(k)] = f;
        }
    }

    // The first sample after `at` at which dispatch may deliver; when the
    // list is too long to sort here, every sample.
    std::int32_t nextDue(std::int32_t at) const {
        const std::int32_t next = cursor.nextIndex();
        if (count == 0 || next >= count) return INT32_MAX;
        if (count > kSorted) return at + 1;
        const std::int32_t f = sorted[std::size_t(next)];
        return f >= at ? (f == INT32_MAX ? INT32_MAX : f + 1) : at + 1;
    }

private:
    static constexpr std::int32_t kSorted = 512;
    const CEventCursor& cursor;
    std::int32_t count = 0;
    // Only the first count entries are written and read.
    std::array<std::int32_t, kSorted> sorted;
};
