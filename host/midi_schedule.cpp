/*
 * Sorts the events once, then walks them with a single cursor that only moves forward, so blocks
 * have to be asked for in rising order.
 */
#include "host/midi_schedule.h"

#include <algorithm>

CMidiSchedule::CMidiSchedule(std::vector<CMidiFile::TimedEvent> events) : timed(std::move(events)) {
    std::stable_sort(
        timed.begin(), timed.end(),
        [](const CMidiFile::TimedEvent& a, const CMidiFile::TimedEvent& b) { return a.frame < b.frame; });
}

const std::vector<CMidiFile::TimedEvent>& CMidiSchedule::blockEvents(std::int64_t start,
                                                                     std::int32_t frames) {
    const std::int64_t end = start + frames;
    block.clear();
    for (; next < timed.size() && timed[next].frame < end; ++next) {
        CMidiFile::TimedEvent e = timed[next];
        // With start 512, an event at frame 600 comes out at 88 and one left over from frame 500
        // at 0.
        e.frame = std::max<std::int64_t>(0, e.frame - start);
        block.push_back(e);
    }
    return block;
}
