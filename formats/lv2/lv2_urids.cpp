/*
 * Turns the URIs into the host's numbers once, so that later messages can be matched by comparing
 * integers. map fills the table, and parameterOf searches it to get from a property back to a
 * parameter index.
 */
#include "formats/lv2/lv2_urids.h"

#include "formats/lv2/lv2_parameters.h"
#include "formats/lv2/lv2_uris.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <string>

bool CLv2Urids::map(const LV2_URID_Map* m, std::int32_t count) {
    // Refused before anything is written. The parameter table has 64 slots, so a count of 64
    // passes and 65 fails.
    if (m == nullptr || m->map == nullptr || count > std::int32_t(parameters.size())) return false;
    auto u = [m](const char* uri) { return m->map(m->handle, uri); };
    atomSequence = u(LV2_ATOM__Sequence);
    atomObject = u(LV2_ATOM__Object);
    atomBlank = u(LV2_ATOM__Blank);
    atomFloat = u(LV2_ATOM__Float);
    atomDouble = u(LV2_ATOM__Double);
    atomInt = u(LV2_ATOM__Int);
    atomLong = u(LV2_ATOM__Long);
    atomBool = u(LV2_ATOM__Bool);
    atomPath = u(LV2_ATOM__Path);
    atomChunk = u(LV2_ATOM__Chunk);
    atomUrid = u(LV2_ATOM__URID);
    midiEvent = u(LV2_MIDI__MidiEvent);
    timePosition = u(LV2_TIME__Position);
    timeBar = u(LV2_TIME__bar);
    timeBarBeat = u(LV2_TIME__barBeat);
    timeBeat = u(LV2_TIME__beat);
    timeBeatsPerBar = u(LV2_TIME__beatsPerBar);
    timeBeatUnit = u(LV2_TIME__beatUnit);
    timeBeatsPerMinute = u(LV2_TIME__beatsPerMinute);
    timeSpeed = u(LV2_TIME__speed);
    timeFrame = u(LV2_TIME__frame);
    patchSet = u(LV2_PATCH__Set);
    patchGet = u(LV2_PATCH__Get);
    patchProperty = u(LV2_PATCH__property);
    patchValue = u(LV2_PATCH__value);
    stateKey = u(vx::lv2::kStateUri);
    // Slot i takes the key ending in i, from loop0 to loop15, so the slot number alone identifies
    // a loop.
    for (std::size_t i = 0; i < loopKeys.size(); ++i) loopKeys[i] = u(vx::lv2::loopKey(int(i)).c_str());
    parameterCount = count;
    const std::vector<std::string> symbols = lv2ParameterSymbols(count);
    for (std::int32_t i = 0; i < count; ++i)
        parameters[std::size_t(i)] = u(vx::lv2::propertyUri(symbols[std::size_t(i)]).c_str());
    return atomSequence != 0 && stateKey != 0;
}

// The search stops at parameterCount, so the unused slots behind it, which hold 0 in a fresh
// table, are never compared.
std::int32_t CLv2Urids::parameterOf(LV2_URID property) const {
    for (std::int32_t i = 0; i < parameterCount; ++i)
        if (parameters[std::size_t(i)] == property) return i;
    return -1;
}
