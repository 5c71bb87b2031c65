// What each MIDI message does: slots, sequence notes, pedal, controllers,
// program changes, and the messages that do nothing.
#include "engine/midi_targets.h"
#include "instrument/midi_input.h"
#include "tests/midi/midi_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each call into text, so a test can compare what was called, with which argument and in
// which order. Ten slots put the border between slot notes and sequence notes at key 10.
struct FakeTargets : CMidiTargets {
    std::vector<std::string> calls;
    int slotCount() const override { return 10; }
    void selectSlot(int slot) override { calls.push_back("slot " + std::to_string(slot)); }
    // The note arrives as a fraction of 128. Scaling by a power of two is exact in a float, so key
    // 10, passed as 10/128 = 0.078125, comes back as exactly 10.
    void sequencerNoteOn(float v) override { calls.push_back("on " + std::to_string(int(v * 128.0f))); }
    void sequencerNoteOff(float v) override { calls.push_back("off " + std::to_string(int(v * 128.0f))); }
    void sustainPedal(bool down) override { calls.push_back(down ? "pedal down" : "pedal up"); }
    void controller(int number, int value) override {
        calls.push_back("cc " + std::to_string(number) + " " + std::to_string(value));
    }
    void programChange(int program) override { calls.push_back("program " + std::to_string(program)); }
};

struct Case {
    const char* what;
    int status, d1, d2;
    const char* expected; // "" for nothing
};

// The low four bits of a channel message's status are the channel, which is why 0x90, 0x93 and
// 0x9F all count as note-on. In the row with high data bits, 0x8A & 0x7F is 10 and 0xE4 & 0x7F is
// 100, so it reads as key 10 at velocity 100.
const Case kCases[] = {
    {"note 3 on selects slot 3", 0x90, 3, 100, "slot 3"},
    {"note 3 off selects slot 3 too", 0x80, 3, 0, "slot 3"},
    {"note 3 with velocity 0 selects slot 3", 0x90, 3, 0, "slot 3"},
    {"note 9 is the last slot", 0x90, 9, 1, "slot 9"},
    {"note 10 goes into the sequence", 0x90, 10, 100, "on 10"},
    {"a note on another channel counts the same", 0x9F, 64, 90, "on 64"},
    {"velocity 0 is a note-off", 0x93, 64, 0, "off 64"},
    {"note off", 0x85, 127, 64, "off 127"},
    {"data bits above 7 are ignored", 0x90, 0x8A, 0xE4, "on 10"},
    {"pedal 127 is down", 0xB0, 64, 127, "pedal down"},
    {"pedal 0 is up", 0xB2, 64, 0, "pedal up"},
    {"pedal takes bit 0: 1 is down", 0xB0, 64, 1, "pedal down"},
    {"pedal takes bit 0: 126 is up", 0xB0, 64, 126, "pedal up"},
    {"controller 126 ends note 126", 0xB0, 126, 0, "off 126"},
    {"another controller goes to the learn map", 0xB7, 20, 99, "cc 20 99"},
    {"controller 0 too", 0xB0, 0, 127, "cc 0 127"},
    {"program change", 0xC4, 7, 0, "program 7"},
    {"poly pressure does nothing", 0xA0, 60, 100, ""},
    {"channel pressure does nothing", 0xD0, 100, 0, ""},
    {"pitch bend does nothing", 0xE0, 0, 127, ""},
    {"a system message does nothing", 0xF8, 0, 0, ""},
    {"a data byte in the status place does nothing", 0x40, 60, 100, ""},
};

// Each row gets its own targets and input, so nothing carries over from the row before. The whole
// call list is compared, which means an extra call fails the row just as a missing one does.
TEST(MidiInput, EachMessageDoesWhatItsStatusSays) {
    for (const Case& c : kCases) {
        FakeTargets targets;
        CMidiInput input;
        input.bind(&targets);
        input.onEvent(vxtest::hostEvent(c.status, c.d1, c.d2));
        // A row that expects nothing needs a list without entries, not a list holding one empty
        // text.
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(targets.calls, expected) << c.what;
    }
}

// All three records carry a note-on for key 60, so any one that got through would leave a call
// behind. Only the type or the stated size is wrong.
TEST(MidiInput, EventsThatAreNotWholeMidiRecordsAreSkipped) {
    FakeTargets targets;
    CMidiInput input;
    input.bind(&targets);
    vst2::VstMidiEvent sysex = vxtest::midiEvent(0, 0x90, 60, 100);
    sysex.type = vst2::kVstSysExType;
    input.onEvent(vxtest::hostEvent(sysex));
    vst2::VstMidiEvent shortRecord = vxtest::midiEvent(0, 0x90, 60, 100);
    shortRecord.byteSize = 24;
    input.onEvent(vxtest::hostEvent(shortRecord));
    vst2::VstMidiEvent negative = vxtest::midiEvent(0, 0x90, 60, 100);
    // A size compared as unsigned would turn -1 into a huge number and let the record pass as long
    // enough.
    negative.byteSize = -1;
    input.onEvent(vxtest::hostEvent(negative));
    EXPECT_TRUE(targets.calls.empty());
}

// bind is never called here, so reaching the end without a crash is the whole result.
TEST(MidiInput, WithoutTargetsNothingHappens) {
    CMidiInput input;
    input.onEvent(vxtest::hostEvent(0x90, 60, 100));
    SUCCEED();
}

} // namespace
