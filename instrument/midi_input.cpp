#include "instrument/midi_input.h"

#include "engine/midi_targets.h"

namespace {
constexpr float kNoteScale = 1.0f / 128.0f;
} // namespace

void CMidiInput::onEvent(const CHostEvent& event) {
    if (target == nullptr || !event.midi) return;
    const int status = event.data[0] & 0xF0;
    const int d1 = event.data[1] & 0x7F;
    const int raw2 = event.data[2];
    const int d2 = raw2 & 0x7F;

    switch (status) {
    case kNoteOn:
    case kNoteOff:
        if (d1 < target->slotCount()) {
            // Note-offs choose a slot as well: a key pressed and released lands once.
            target->selectSlot(d1);
        } else if (status == kNoteOn && d2 > 0) {
            target->sequencerNoteOn(float(d1) * kNoteScale);
        } else {
            target->sequencerNoteOff(float(d1) * kNoteScale);
        }
        break;
    case kControlChange:
        if (d1 == kSustainPedal)
            target->sustainPedal((raw2 & 1) != 0);
        else if (d1 == kNoteOffController)
            target->sequencerNoteOff(float(kNoteOffController) * kNoteScale);
        else
            target->controller(d1, d2);
        break;
    case kProgramChange:
        target->programChange(d1);
        break;
    default:
        // Poly and channel pressure, pitch bend and system messages do nothing.
        break;
    }
}
