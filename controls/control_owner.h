#pragma once

#include <cstdint>

class CMidiLearnMap;
class CRedrawQueue;

// What a panel control needs from the instrument that owns it: the host
// report, the editor's redraw queue and the MIDI-learn map.
class CControlOwner {
public:
    virtual ~CControlOwner() = default;
    // [any] Tells the host about a change unless a host call is being applied.
    virtual void reportParameterChange(std::int32_t index, float value) = 0;
    // [any] The editor's queue, or nullptr while no editor exists.
    virtual CRedrawQueue* redrawQueue() = 0;
    // [any]
    virtual CMidiLearnMap* midiLearnMap() = 0;
};
