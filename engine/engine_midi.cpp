/*
 * Turns MIDI events into calls on the slot bank, sequencer, learn map and pattern store, holding
 * no state but the engine reference.
 */
#include "engine/engine_midi.h"

#include "engine/engine.h"

int CEngineMidi::slotCount() const {
    return engine.loops.bank.slotCount();
}

void CEngineMidi::selectSlot(int slot) {
    const int last = engine.loops.bank.slotCount() - 1;
    // The slot goes out as a fraction: with ten slots, slot 3 sends 3/9, about 0.33. A single slot
    // sends 0, which avoids dividing by zero.
    notify(&engine.loops.bank, CSlotBank::kSetButtonRing, last > 0 ? float(slot) / float(last) : 0.0f);
}

float CEngineMidi::notePosition() const {
    const CSampleSlot* loop = engine.sequencer.positionSource();
    // Without a loop, notes are placed at the run's start.
    return loop ? loop->positionFraction() : 0.0f;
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

void CEngineMidi::controller(int number, int value) {
    engine.learnMap.controller(number, value);
}

void CEngineMidi::programChange(int program) {
    engine.patterns.selectPattern(program);
}
