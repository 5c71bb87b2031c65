#include "formats/vst2/vst_event_list.h"

#include <cstring>

void CVstEventList::reset(const vst2::VstEvents* events) {
    list = nullptr;
    count = 0;
    if (events == nullptr) return;
    const std::int32_t listed = events->numEvents;
    if (listed <= 0 || listed > kMaxEvents) return;
    // The real list is as long as numEvents says, whatever its declared size;
    // it ends at its first null pointer, as hosts and plug-ins agree.
    list = events->events;
    while (count < listed && list[count] != nullptr) ++count;
}

CHostEvent CVstEventList::event(std::int32_t i) const {
    CHostEvent out;
    const vst2::VstEvent& e = *list[i];
    // A record shorter than a MIDI event would be read past its end.
    if (e.type != vst2::kVstMidiType || e.byteSize < std::int32_t(sizeof(vst2::VstMidiEvent))) return out;
    vst2::VstMidiEvent midi;
    std::memcpy(&midi, &e, sizeof midi);
    out.midi = true;
    for (int k = 0; k < 3; ++k) out.data[k] = static_cast<std::uint8_t>(midi.midiData[k]);
    return out;
}
