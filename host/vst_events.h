#pragma once

#include "formats/vst2/abi.h"
#include "host/midi_file.h"

#include <vector>

// The VstEvents list of one block, built from its MIDI messages.
class CVstEvents {
public:
    // [audio] Messages with frames relative to the block; null when there
    // are none. Valid until the next call.
    vst2::VstEvents* build(const std::vector<CMidiFile::TimedEvent>& messages);

private:
    std::vector<vst2::VstMidiEvent> midi;
    // Storage of the variable-length VstEvents list.
    std::vector<unsigned char> list;
};
