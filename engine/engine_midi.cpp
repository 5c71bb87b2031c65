#include "engine/engine_midi.h"

#include "engine/engine.h"

int CEngineMidi::slotCount() const {
    return kDefaultSlots;
}

void CEngineMidi::selectSlot(int) {}

float CEngineMidi::notePosition() const {
    return engine.sequencer.position();
}

void CEngineMidi::sequencerNoteOn(float v) {
    engine.sequencer.noteOn(v, notePosition());
}

void CEngineMidi::sequencerNoteOff(float v) {
    engine.sequencer.noteOff(v, notePosition());
}

void CEngineMidi::sustainPedal(bool down) {
    engine.sustainPedalDown.store(down, std::memory_order_relaxed);
}

void CEngineMidi::controller(int, int) {}

void CEngineMidi::programChange(int program) {
    engine.patterns.selectPattern(program);
}
