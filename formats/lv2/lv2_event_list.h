#pragma once

#include "engine/host_event.h"

#include <array>
#include <cstdint>

// The MIDI events of one stretch of a block, copied out of the host's atom
// sequence into room kept for them: the instrument reads them as it reads
// every format's list.
class CLv2EventList : public CEventList {
public:
    static constexpr std::int32_t kCapacity = 1024;

    // [audio]
    void clear() { count = 0; }
    // [audio] A message of 1 to 3 bytes at this offset; a longer one (system
    // exclusive) still takes its turn as an event of another kind. False
    // when the list is full.
    bool add(std::int32_t frame, const std::uint8_t* bytes, std::uint32_t size);

    std::int32_t size() const override { return count; }
    std::int32_t frame(std::int32_t i) const override { return entries[std::size_t(i)].frame; }
    CHostEvent event(std::int32_t i) const override { return entries[std::size_t(i)].event; }

private:
    struct CEntry {
        std::int32_t frame = 0;
        CHostEvent event;
    };
    std::array<CEntry, kCapacity> entries{};
    std::int32_t count = 0;
};
