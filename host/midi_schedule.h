#pragma once

#include "formats/vst2/abi.h"
#include "host/midi_file.h"
#include "host/vst_events.h"

#include <cstdint>
#include <vector>

// Hands timed MIDI events to the plug-in block by block, with frames
// relative to the block's start (as VST 2's deltaFrames).
class CMidiSchedule {
public:
    // [ui] Events in any order; they are kept sorted by frame, ties in the
    // given order.
    explicit CMidiSchedule(std::vector<CMidiFile::TimedEvent> events);

    // [audio] The events of the block [start, start + frames), frames made
    // relative to start; events before the start (a negative frame or a
    // skipped range) are late and come at its first frame. Valid until the
    // next call.
    const std::vector<CMidiFile::TimedEvent>& blockEvents(std::int64_t start, std::int32_t frames);
    // [audio] The same as the VstEvents list, or null when it has none.
    vst2::VstEvents* eventsForBlock(std::int64_t start, std::int32_t frames) {
        return vstEvents.build(blockEvents(start, frames));
    }

    std::size_t size() const { return timed.size(); }

private:
    std::vector<CMidiFile::TimedEvent> timed;
    std::size_t next = 0;
    std::vector<CMidiFile::TimedEvent> block;
    CVstEvents vstEvents;
};
