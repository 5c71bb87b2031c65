#pragma once

#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>

// The URIs the instance reads and writes, mapped once at instantiation.
struct CLv2Urids {
    // [ui] False when the host's map gave no number for one of them.
    bool map(const LV2_URID_Map* map, std::int32_t parameters);

    LV2_URID atomSequence = 0, atomObject = 0, atomBlank = 0, atomFloat = 0, atomDouble = 0, atomInt = 0,
             atomLong = 0, atomBool = 0, atomPath = 0, atomChunk = 0, atomUrid = 0;
    LV2_URID midiEvent = 0;
    LV2_URID timePosition = 0, timeBar = 0, timeBarBeat = 0, timeBeat = 0, timeBeatsPerBar = 0,
             timeBeatUnit = 0, timeBeatsPerMinute = 0, timeSpeed = 0, timeFrame = 0;
    LV2_URID patchSet = 0, patchGet = 0, patchProperty = 0, patchValue = 0;
    LV2_URID stateKey = 0;
    std::array<LV2_URID, 16> loopKeys{};
    // One property per parameter, in parameter order.
    std::array<LV2_URID, 64> parameters{};
    std::int32_t parameterCount = 0;

    // [audio] The parameter a property names, or -1.
    std::int32_t parameterOf(LV2_URID property) const;
};
