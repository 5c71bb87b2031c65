/*
 * Gathers one block's MIDI into a fixed array sorted by frame and shows a part of it to the
 * instrument. A block starts with clear(), goes on with add() and addHostEvents(), and ends with
 * one window() per part, from which size(), frame() and event() in the header read. Filling must
 * come first, since add() moves the end of the shown range to the end of the list.
 */
#include "formats/vst3/vst3_event_list.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint8_t midiByte(double unit) {
    // Rounds to the nearest step: 0.5 gives 63.5, which goes to the even 64 in the default
    // rounding mode.
    const double v = std::nearbyint(std::clamp(unit, 0.0, 1.0) * 127.0);
    return static_cast<std::uint8_t>(v);
}

} // namespace

void CVst3EventList::clear() {
    count = 0;
    shownBegin = 0;
    shownEnd = 0;
    base = 0;
}

void CVst3EventList::addHostEvents(vst3::IEventList* list, std::int32_t frames) {
    if (list == nullptr) return;
    const std::int32_t n = list->getEventCount();
    for (std::int32_t i = 0; i < n; ++i) {
        vst3::Event e{};
        if (list->getEvent(i, e) != vst3::kResultOk || e.busIndex != 0) continue;
        const std::int32_t at = std::clamp(e.sampleOffset, 0, std::max(frames - 1, 0));
        if (e.type == vst3::Event::kNoteOnEvent) {
            if (e.noteOn.pitch < 0 || e.noteOn.pitch > 127) continue;
            // A note-on of velocity 0 would be a note-off in MIDI.
            const std::uint8_t velocity = std::max<std::uint8_t>(1, midiByte(double(e.noteOn.velocity)));
            add(at, std::uint8_t(0x90 | (e.noteOn.channel & 0x0F)), std::uint8_t(e.noteOn.pitch), velocity);
        } else if (e.type == vst3::Event::kNoteOffEvent) {
            if (e.noteOff.pitch < 0 || e.noteOff.pitch > 127) continue;
            add(at, std::uint8_t(0x80 | (e.noteOff.channel & 0x0F)), std::uint8_t(e.noteOff.pitch),
                midiByte(double(e.noteOff.velocity)));
        }
    }
}

// Kept sorted as it is filled: the host's list is in order already, and the
// parameter points of one queue are too, so an insertion walks little.
bool CVst3EventList::add(std::int32_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    if (count >= kCapacity) return false;
    std::int32_t at = count;
    // Only strictly later entries move up, so messages of one frame keep the order they were added
    // in.
    while (at > 0 && entries[std::size_t(at - 1)].frame > frame) {
        entries[std::size_t(at)] = entries[std::size_t(at - 1)];
        --at;
    }
    Entry& e = entries[std::size_t(at)];
    e.frame = frame;
    e.event.midi = true;
    e.event.data[0] = status;
    e.event.data[1] = data1;
    e.event.data[2] = data2;
    ++count;
    shownEnd = count;
    return true;
}

// With entries at frames 0, 64 and 100, window(64, 128) shows two events, at 0 and 36.
void CVst3EventList::window(std::int32_t start, std::int32_t end) {
    std::int32_t b = 0;
    while (b < count && entries[std::size_t(b)].frame < start) ++b;
    std::int32_t e = b;
    while (e < count && entries[std::size_t(e)].frame < end) ++e;
    shownBegin = b;
    shownEnd = e;
    base = start;
}
