#pragma once

#include "engine/event_cursor.h"
#include "engine/host_event.h"
#include "formats/vst3/vst3_abi.h"

#include <array>
#include <cstdint>

// One block's MIDI as the instrument reads it: the host's notes and the
// controllers and program changes that reach us as hidden parameters, as
// MIDI messages in the order of their sample offsets. The block may be
// played in parts (a parameter change inside it); a window shows one part.
class CVst3EventList : public CEventList {
public:
    static constexpr std::int32_t kCapacity = CEventCursor::kCapacity;

    // [audio] Empties the list and shows all of it.
    void clear();
    // [audio] Takes the host's note-on and note-off events of bus 0 (the
    // other kinds carry nothing the instrument plays); events outside the
    // block of frames are placed at its ends.
    void addHostEvents(vst3::IEventList* list, std::int32_t frames);
    // [audio] A MIDI message at frame; false when the list is full.
    bool add(std::int32_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    // [audio] Shows the events of frames [start, end), counted from start.
    void window(std::int32_t start, std::int32_t end);

    std::int32_t size() const override { return shownEnd - shownBegin; }
    std::int32_t frame(std::int32_t i) const override {
        return entries[std::size_t(shownBegin + i)].frame - base;
    }
    CHostEvent event(std::int32_t i) const override { return entries[std::size_t(shownBegin + i)].event; }
    // Everything collected, whatever the window.
    std::int32_t total() const { return count; }

private:
    struct Entry {
        std::int32_t frame;
        CHostEvent event;
    };
    std::array<Entry, kCapacity> entries{};
    std::int32_t count = 0;
    std::int32_t shownBegin = 0;
    std::int32_t shownEnd = 0;
    std::int32_t base = 0;
};
