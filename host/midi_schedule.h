#pragma once

#include "formats/vst2/abi.h"
#include "host/midi_file.h"

#include <cstdint>
#include <vector>

// Hands timed MIDI events to the plug-in block by block, as the VstEvents
// list of each block with deltaFrames relative to its start.
class CMidiSchedule {
public:
    // [ui] Events in any order; they are kept sorted by frame, ties in the
    // given order.
    explicit CMidiSchedule(std::vector<CMidiFile::TimedEvent> events);

    // [audio] The list for the block [start, start + frames), or null when
    // it has no events. Valid until the next call.
    vst2::VstEvents* eventsForBlock(std::int64_t start, std::int32_t frames);

    std::size_t size() const { return timed.size(); }

private:
    std::vector<CMidiFile::TimedEvent> timed;
    std::size_t next = 0;
    std::vector<vst2::VstMidiEvent> midi;
    // Storage of the variable-length VstEvents list.
    std::vector<unsigned char> list;
};
