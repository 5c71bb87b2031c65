#pragma once

// What incoming MIDI acts on; the engine answers with its slot bank,
// sequencer, sustain pedal, learned controllers and pattern store.
class CMidiTargets {
public:
    virtual ~CMidiTargets() = default;

    // [audio] Slots of the bank (rows x columns); lower notes choose a slot.
    virtual int slotCount() const = 0;
    // [audio] Sets the slot button ring to the slot.
    virtual void selectSlot(int slot) = 0;
    // [audio] v = note / 128.
    virtual void sequencerNoteOn(float v) = 0;
    virtual void sequencerNoteOff(float v) = 0;
    // [audio]
    virtual void sustainPedal(bool down) = 0;
    // [audio] A controller other than 64 and 126, value 0..127.
    virtual void controller(int number, int value) = 0;
    // [audio]
    virtual void programChange(int program) = 0;
};
