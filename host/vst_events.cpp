/*
 * Turns one block's MIDI messages into the list a VST 2 plug-in reads. The events lie in midi,
 * while list holds the header followed by pointers into midi, so both must stay unchanged while
 * the result is in use.
 */
#include "host/vst_events.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

vst2::VstEvents* CVstEvents::build(const std::vector<CMidiFile::TimedEvent>& messages) {
    const std::size_t count = messages.size();
    if (count == 0) return nullptr;
    // Sized in full before any address is taken, since growing later could move the events and
    // break the pointers.
    midi.assign(count, vst2::VstMidiEvent{});
    for (std::size_t i = 0; i < count; ++i) {
        const CMidiFile::TimedEvent& t = messages[i];
        vst2::VstMidiEvent& e = midi[i];
        e.type = vst2::kVstMidiType;
        e.byteSize = std::int32_t(sizeof(vst2::VstMidiEvent));
        e.deltaFrames = std::int32_t(t.frame);
        for (int b = 0; b < t.size && b < 3; ++b) e.midiData[b] = char(t.bytes[b]);
    }
    // The list is variable-length: the header, then count pointers where
    // the declared array starts.
    constexpr std::size_t kArray = offsetof(vst2::VstEvents, events);
    // If the array starts at byte 16 and pointers take 8, five events need 16 + 40 = 56 bytes. The
    // maximum keeps room for the whole declared struct when there are few events.
    list.assign(std::max(sizeof(vst2::VstEvents), kArray + count * sizeof(vst2::VstEvent*)), 0);
    auto* header = new (list.data()) vst2::VstEvents{};
    header->numEvents = std::int32_t(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto* event = reinterpret_cast<vst2::VstEvent*>(&midi[i]);
        std::memcpy(list.data() + kArray + i * sizeof event, &event, sizeof event);
    }
    return header;
}
