#pragma once

#include "engine/midi_targets.h"

class CEngine;

// The engine's answers to incoming MIDI.
class CEngineMidi : public CMidiTargets {
public:
    explicit CEngineMidi(CEngine& owner) : engine(owner) {}

    int slotCount() const override;
    void selectSlot(int slot) override;
    void sequencerNoteOn(float v) override;
    void sequencerNoteOff(float v) override;
    void sustainPedal(bool down) override;
    void controller(int number, int value) override;
    void programChange(int program) override;

private:
    // [audio] Run fraction of the loop that places notes played in.
    float notePosition() const;

    CEngine& engine;
};
