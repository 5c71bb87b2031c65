/*
 * Plays the plug-in's side of the host callback: it sends opcodes and compares the answers and
 * what the host recorded. The first test goes through the static callback, which has just the
 * effect pointer to find a host by; the others call answer on a CHostState of their own. The
 * transport tests first move the clock with advance, then ask for the time with a mask of wanted
 * fields. That answer is a pointer passed as an integer, which timeAt turns back.
 */
#include "host/host_callback.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A plug-in may ask for the version while its entry function is still running, before there is an
// effect to look up. That one answer must therefore work without a host, while the sample rate and
// the time come back as 0.
TEST(HostCallback, AnUnknownOrNullEffectGetsOnlyTheVersion) {
    EXPECT_EQ(CHostState::callback(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    EXPECT_EQ(CHostState::callback(nullptr, vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(CHostState::callback(nullptr, vst2::audioMasterGetTime, 0, 0x8600, nullptr, 0.0f), 0);
}

TEST(HostCallback, AnswersRateBlockLatencyWindowAndUnknownOpcodes) {
    CHostState host;
    host.setSampleRate(48000.0);
    host.setBlockSize(128);
    host.setOutputLatency(64);
    EXPECT_EQ(host.answer(vst2::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);
    EXPECT_EQ(host.answer(vst2::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f), 128);
    EXPECT_EQ(host.answer(vst2::audioMasterGetOutputLatency, 0, 0, nullptr, 0.0f), 64);
    // The width travels in the index argument and the height in the value argument; 1 tells the
    // plug-in that the request was accepted.
    EXPECT_EQ(host.answer(vst2::audioMasterSizeWindow, 784, 546, nullptr, 0.0f), 1);
    EXPECT_EQ(host.windowSize(), std::make_pair(784, 546));
    EXPECT_EQ(host.answer(vst2::audioMasterWantMidi, 0, 1, nullptr, 0.0f), 0);
    EXPECT_EQ(host.wantMidiCalls(), 1);
    // The negative opcode must end at the same 0 as the unsupported ones.
    for (std::int32_t opcode : {2, 3, 13, 23, 32, 42, 43, 44, 99, -5})
        EXPECT_EQ(host.answer(opcode, 0, 0, nullptr, 0.0f), 0) << opcode;
}

TEST(HostCallback, AutomationIsRecordedAsIndexValuePairs) {
    CHostState host;
    host.answer(vst2::audioMasterAutomate, 7, 0, nullptr, 0.25f);
    host.answer(vst2::audioMasterAutomate, 51, 0, nullptr, 1.0f);
    // Both values are exact in binary, so comparing floats for equality is sound here.
    const std::vector<std::pair<std::int32_t, float>> expected = {{7, 0.25f}, {51, 1.0f}};
    EXPECT_EQ(host.automation(), expected);
}

// The three answers are 1 for yes, -1 for no and 0 for don't know. A wrong capital makes a known
// feature an unknown one, so it gets 0 and not -1.
TEST(HostCallback, CanDoSaysYesNoOrDontKnowAndMatchesCase) {
    struct Case {
        const char* feature;
        std::int32_t answer;
    };
    const Case cases[] = {{"sendVstEvents", 1}, {"sendVstMidiEvent", 1}, {"sendVstTimeInfo", 1},
                          {"sizeWindow", 1},    {"offline", -1},         {"receiveVstMidiEvent", -1},
                          {"SendVstEvents", 0}, {"somethingNew", 0}};
    CHostState host;
    for (const Case& c : cases) {
        // The text goes in through a pointer that is not const, so the literal is copied to a
        // writable buffer first.
        char text[64];
        std::strcpy(text, c.feature);
        EXPECT_EQ(host.answer(vst2::audioMasterCanDo, 0, 0, text, 0.0f), c.answer) << c.feature;
    }
}

// The mask goes in the value argument, and an answer of 0 becomes a null pointer. The record
// belongs to the host and a later call may rewrite it, so values needed afterwards are copied out
// first.
const vst2::VstTimeInfo* timeAt(CHostState& host, std::int32_t mask) {
    return reinterpret_cast<const vst2::VstTimeInfo*>(
        host.answer(vst2::audioMasterGetTime, 0, mask, nullptr, 0.0f));
}

TEST(HostTransport, PlayingMovesSamplesAndBeatsAtTheTempo) {
    CHostState host;
    host.setSampleRate(44100.0);
    host.transport().setTempo(120.0);
    // At 120 bpm a beat lasts 22050 samples, so 66150 samples are 3.0 beats. With 24 clocks to a
    // beat that is clock 72 exactly, hence 0 samples to the next one.
    host.transport().advance(22050 * 3); // 1.5 s: three beats
    const vst2::VstTimeInfo* t = timeAt(host, 0x8600);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->samplePos, 66150.0);
    EXPECT_EQ(t->sampleRate, 44100.0);
    EXPECT_DOUBLE_EQ(t->ppqPos, 3.0);
    EXPECT_EQ(t->tempo, 120.0);
    EXPECT_EQ(t->samplesToNextClock, 0); // exactly on a clock tick
    const std::int32_t expected = vst2::kVstTransportPlaying | vst2::kVstTransportChanged |
                                  vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstClockValid;
    EXPECT_EQ(t->flags, expected);
    // The transport-changed bit belongs only to the first answer.
    EXPECT_EQ(timeAt(host, 0x8600)->flags, expected & ~vst2::kVstTransportChanged);
}

TEST(HostTransport, OnlyTheRequestedFieldsAreMarkedValid) {
    struct Case {
        std::int32_t mask;
        std::int32_t validBits;
    };
    // The last case asks for SMPTE and cycle positions, which the host does not supply, so their
    // bits stay clear.
    const Case cases[] = {
        {0, 0},
        {vst2::kVstPpqPosValid, vst2::kVstPpqPosValid},
        {vst2::kVstTempoValid | vst2::kVstTimeSigValid, vst2::kVstTempoValid | vst2::kVstTimeSigValid},
        {vst2::kVstBarsValid | vst2::kVstNanosValid, vst2::kVstBarsValid | vst2::kVstNanosValid},
        {vst2::kVstSmpteValid | vst2::kVstCyclePosValid, 0},
    };
    for (const Case& c : cases) {
        CHostState host;
        // Neither rate nor tempo is set, so this rests on the defaults of 44100 Hz and 120 bpm:
        // 132300 samples are 3 s, or 6 beats.
        host.transport().advance(44100 * 3); // 6 beats: bar 2 starts at beat 4
        const vst2::VstTimeInfo* t = timeAt(host, c.mask);
        ASSERT_NE(t, nullptr);
        // The mask keeps the valid bits and drops the transport state bits in the low byte, such
        // as playing and changed.
        EXPECT_EQ(t->flags & 0xFF00, c.validBits) << c.mask;
        EXPECT_EQ(t->samplePos, 132300.0);
        EXPECT_EQ(t->ppqPos, (c.mask & vst2::kVstPpqPosValid) ? 6.0 : 0.0);
        if (c.mask & vst2::kVstBarsValid) {
            EXPECT_EQ(t->barStartPos, 4.0);
        }
        if (c.mask & vst2::kVstTimeSigValid) {
            // A 4/4 signature gives 4 * 10 + 4 = 44, so one comparison covers both numbers.
            EXPECT_EQ(t->timeSigNumerator * 10 + t->timeSigDenominator, 44);
        }
    }
}

TEST(HostTransport, StoppedKeepsThePositionAndNoneAnswersNothing) {
    CHostState host;
    host.transport().setMode(CHostTransport::kStopped);
    const double before = timeAt(host, 0x8600)->ppqPos;
    // A stopped transport must ignore this call, yet go on reporting its position as valid.
    host.transport().advance(10000);
    const vst2::VstTimeInfo* t = timeAt(host, 0x8600);
    EXPECT_EQ(t->ppqPos, before);
    EXPECT_EQ(t->samplePos, 0.0);
    EXPECT_EQ(t->flags & vst2::kVstTransportPlaying, 0);
    EXPECT_NE(t->flags & vst2::kVstPpqPosValid, 0);

    // Unlike a stopped transport, this mode has no time to offer, and the plug-in gets a null
    // pointer.
    host.transport().setMode(CHostTransport::kNone);
    EXPECT_EQ(host.answer(vst2::audioMasterGetTime, 0, 0x8600, nullptr, 0.0f), 0);
}

} // namespace
