/*
 * Appends to a fixed array without allocating; a message that is null, empty or over 3 bytes still
 * takes an entry, with its frame but no MIDI data.
 */
#include "formats/lv2/lv2_event_list.h"

bool CLv2EventList::add(std::int32_t frame, const std::uint8_t* bytes, std::uint32_t size) {
    if (count >= kCapacity) return false;
    CEntry& e = entries[std::size_t(count++)];
    e.frame = frame;
    e.event = CHostEvent{};
    if (bytes != nullptr && size >= 1 && size <= 3) {
        e.event.midi = true;
        for (std::uint32_t k = 0; k < size; ++k) e.event.data[k] = bytes[k];
    }
    return true;
}
