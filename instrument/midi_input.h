#pragma once

#include "engine/event_cursor.h"

class CMidiTargets;

// Turns each due MIDI event into what it does to the instrument. Channels
// are ignored; events that are not MIDI use up their turn and do nothing.
class CMidiInput : public CEventSink {
public:
    static constexpr int kNoteOff = 0x80;
    static constexpr int kNoteOn = 0x90;
    static constexpr int kControlChange = 0xB0;
    static constexpr int kProgramChange = 0xC0;
    static constexpr int kSustainPedal = 64;
    static constexpr int kNoteOffController = 126;

    // [ui]
    void bind(CMidiTargets* targets) { target = targets; }
    // [audio]
    void onEvent(const CHostEvent& event) override;

private:
    CMidiTargets* target = nullptr;
};
