#pragma once

#include "engine/transport_info.h"

#include <cstdint>

// The host's transport as LV2 hosts send it: a time:Position now and then
// (at a start, a stop, a jump, a tempo change), moved on here by every
// stretch played in between. Until the first one the instrument runs on its
// own transport, as in a host that gives no time information.
class CLv2Transport {
public:
    // What one position object said; a field the host left out is absent.
    struct CPosition {
        bool hasBar = false, hasBarBeat = false, hasBeat = false, hasTempo = false, hasSpeed = false,
             hasFrame = false, hasBeatsPerBar = false, hasBeatUnit = false;
        double bar = 0.0, barBeat = 0.0, beat = 0.0, tempo = 0.0, speed = 0.0, frame = 0.0, beatsPerBar = 4.0,
               beatUnit = 4.0;
    };

    // [audio]
    void apply(const CPosition& p);
    // [audio] frames played at this sample rate since the last position.
    void advance(std::uint32_t frames, double sampleRate);
    // [audio] nullptr until the host sent a position.
    const CTransportInfo* info() const { return known ? &current : nullptr; }
    // [any] Back to no host transport (a new activation).
    void forget() { known = false; }

private:
    double quarterNotesPerBar() const { return beatsPerBar * 4.0 / beatUnit; }

    CTransportInfo current;
    bool known = false;
    double speed = 0.0;
    double beatsPerBar = 4.0;
    double beatUnit = 4.0;
};
