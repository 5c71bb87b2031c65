// What a host reads from the instrument through its entry point and record.
#include "tests/support/library_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vxtest::LibraryHost;

namespace {

// Reads the instrument the way a host does: through its exported entry, the fields of the returned
// record and the dispatcher's opcodes. The fixture loads the library, creates and opens one
// instance for the test and closes it afterwards, while the PluginEntry tests load the library
// themselves because they examine the entry. The version the host claims is a static of
// LibraryHost and must be set before create(), as the entry returns no record when it is 0.
class PluginRecord : public ::testing::Test {
protected:
    void SetUp() override {
        LibraryHost::versionAnswer = 2400;
        ASSERT_TRUE(host.loaded()) << vxtest::pluginPath();
        effect = host.create();
        ASSERT_NE(effect, nullptr);
        LibraryHost::call(effect, vst2::effOpen);
    }
    void TearDown() override {
        if (effect) LibraryHost::call(effect, vst2::effClose);
    }
    std::string text(std::int32_t opcode, std::int32_t index = 0) {
        char buffer[256];
        // Zeroed so that an opcode that writes nothing reads back as an empty string and not as
        // stack contents.
        std::memset(buffer, 0, sizeof buffer);
        LibraryHost::call(effect, opcode, index, 0, buffer);
        return buffer;
    }

    LibraryHost host{vxtest::pluginPath()};
    vst2::AEffect* effect = nullptr;
};

TEST_F(PluginRecord, CarriesTheInstrumentsIdentity) {
    EXPECT_EQ(effect->magic, vst2::kEffectMagic);
    EXPECT_EQ(effect->uniqueID, 0x566E7871);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 52);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
    // Compared for equality, not masked, so an extra capability flag fails the test as surely as a
    // missing one.
    EXPECT_EQ(effect->flags, vst2::effFlagsIsSynth | vst2::effFlagsCanReplacing |
                                 vst2::effFlagsProgramChunks | vst2::effFlagsHasEditor);
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    // The two callbacks differ in effect: process adds to the buffer, processReplacing overwrites
    // it. One function in both fields would break one of these contracts.
    EXPECT_NE(effect->process, effect->processReplacing);
}

TEST_F(PluginRecord, AnswersNamesVersionsAndCategory) {
    EXPECT_EQ(text(vst2::effGetEffectName), "Vornix");
    EXPECT_EQ(text(vst2::effGetVendorString), "Quillon");
    EXPECT_EQ(text(vst2::effGetProductString), "Vornix VST");
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetVendorVersion), 1);
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetVstVersion), 2400);
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetPlugCategory), vst2::kPlugCategSynth);
}

TEST_F(PluginRecord, CanDoKnowsExactlyTheTwoEventStrings) {
    const struct {
        const char* text;
        vst2::iptr answer;
    } cases[] = {
        {"receiveVstEvents", 1},  {"receiveVstMidiEvent", 1},
        {"receivevstevents", -1}, {"ReceiveVstMidiEvent", -1},
        {"sendVstEvents", -1},    {"receiveVstTimeInfo", -1},
        {"bypass", -1},           {"", -1},
    };
    // The match is exact and case-sensitive, and other strings, the empty one included, get -1
    // rather than 0. The cast is there because the dispatcher takes a non-const pointer.
    for (const auto& c : cases) {
        EXPECT_EQ(LibraryHost::call(effect, vst2::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer)
            << c.text;
    }
}

TEST_F(PluginRecord, DescribesTwoStereoOutputsAndNoInputs) {
    for (int pin = 0; pin < 2; ++pin) {
        vst2::VstPinProperties props{};
        ASSERT_EQ(LibraryHost::call(effect, vst2::effGetOutputProperties, pin, 0, &props), 1);
        // Pins count from 0 and labels from 1: pin 0 is "Vstx 1".
        EXPECT_EQ(std::string(props.label), "Vstx " + std::to_string(pin + 1));
        EXPECT_EQ(props.flags, vst2::kVstPinIsActive | vst2::kVstPinIsStereo);
    }
    vst2::VstPinProperties untouched;
    // Index 2 is the first past the two outputs. The pattern shows that a refused request leaves
    // the struct alone: four bytes of 0x5a read back as the flags value 0x5a5a5a5a.
    std::memset(&untouched, 0x5a, sizeof untouched);
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetOutputProperties, 2, 0, &untouched), 0);
    EXPECT_EQ(static_cast<unsigned char>(untouched.label[0]), 0x5a);
    EXPECT_EQ(untouched.flags, 0x5a5a5a5a);
    vst2::VstPinProperties in{};
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetInputProperties, 0, 0, &in), 0);
}

TEST_F(PluginRecord, KeepsProgramZeroAndStoresItsName) {
    EXPECT_EQ(text(vst2::effGetProgramName), "");
    // There is one program, so a request for number 3 must leave the current one at 0.
    LibraryHost::call(effect, vst2::effSetProgram, 0, 3);
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetProgram), 0);
    char name[] = "Night Bells";
    LibraryHost::call(effect, vst2::effSetProgramName, 0, 0, name);
    EXPECT_EQ(text(vst2::effGetProgramName), "Night Bells");
    char indexed[64] = {};
    // The indexed query answers 0 even for the program that exists, although its name was stored
    // just above.
    EXPECT_EQ(LibraryHost::call(effect, vst2::effGetProgramNameIndexed, 0, 0, indexed), 0);
}

TEST_F(PluginRecord, LeavesLabelAndDisplayTextAsTheHostPassedIt) {
    for (std::int32_t opcode : {vst2::effGetParamLabel, vst2::effGetParamDisplay}) {
        char buffer[32];
        // Even an empty string written by the plug-in would put a terminator over the first 'q',
        // so checking one byte is enough.
        std::memset(buffer, 'q', sizeof buffer);
        LibraryHost::call(effect, opcode, 2, 0, buffer);
        EXPECT_EQ(buffer[0], 'q');
    }
}

TEST(PluginEntry, ExportsBothEntryNames) {
    LibraryHost host{vxtest::pluginPath()};
    ASSERT_TRUE(host.loaded());
    EXPECT_NE(host.entry("VSTPluginMain"), nullptr);
    EXPECT_NE(host.entry("main"), nullptr);
    LibraryHost::versionAnswer = 2400;
    // Creates through the second exported name, to show that it leads to a working record and is
    // not just present.
    vst2::AEffect* e = host.create("main");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, vst2::kEffectMagic);
    LibraryHost::call(e, vst2::effClose);
}

TEST(PluginEntry, GivesAnOldHostNoRecord) {
    LibraryHost host{vxtest::pluginPath()};
    ASSERT_TRUE(host.loaded());
    LibraryHost::versionAnswer = 0;
    EXPECT_EQ(host.create(), nullptr);
    // The answer is static and outlives this test. The EXPECT above does not return on failure, so
    // this line is reached either way.
    LibraryHost::versionAnswer = 2400;
}

} // namespace
