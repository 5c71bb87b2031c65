#pragma once

#include <cstdint>

// One event of the host's list as the engine reads it: a MIDI message
// (status and two data bytes, as sent), or an event of another kind, which
// takes its turn in the list and does nothing.
struct CHostEvent {
    bool midi = false;
    std::uint8_t data[3] = {0, 0, 0};
};

// The host's events of one block, in the host's order; each format reads
// its own list through one of these, without copying it.
class CEventList {
public:
    virtual ~CEventList() = default;
    // [audio] How many events the list holds.
    virtual std::int32_t size() const = 0;
    // [audio] Event i's sample offset in the block (i below size()).
    virtual std::int32_t frame(std::int32_t i) const = 0;
    // [audio]
    virtual CHostEvent event(std::int32_t i) const = 0;
};
