#include "plugin/midi_input.h"

#include "engine/midi_targets.h"

#include <cstring>

namespace {
constexpr float kNoteScale = 1.0f / 128.0f;
} // namespace

void CMidiInput::onEvent(const vst2::VstEvent& event) {
    if (target == nullptr || event.type != vst2::kVstMidiType) return;
    // A record shorter than a MIDI event would be read past its end.
    if (event.byteSize < std::int32_t(sizeof(vst2::VstMidiEvent))) return;
    vst2::VstMidiEvent midi;
    std::memcpy(&midi, &event, sizeof midi);
    const int status = static_cast<unsigned char>(midi.midiData[0]) & 0xF0;
    const int d1 = static_cast<unsigned char>(midi.midiData[1]) & 0x7F;
    const int raw2 = static_cast<unsigned char>(midi.midiData[2]);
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
