// The note line: what it plays, how notes played in overwrite it, its view
// limits and its part in patterns and the saved state.
#include "modules/sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <thread>
#include <vector>

namespace {

// One run through the loop goes from 0 to 1 and covers 128 steps.
constexpr float kStep = 1.0f / 128.0f;

float note(int n) {
    // Notes travel as n / 128, so the highest one, 127, is just below 1.
    return float(n) / 128.0f;
}
// Run fraction at the start of step s, nudged inside it.
float at(int s) {
    // The quarter step keeps rounding from landing in the step before: at(64) is 64.25 / 128,
    // about 0.502, which scales back to step 64.
    return (float(s) + 0.25f) * kStep;
}

// Stands in for a connected module and keeps each call's input number and value in order.
struct Recorder : CListener {
    std::vector<std::pair<int, float>> calls;
    float input(int n, float v) override {
        calls.emplace_back(n, v);
        return 0.0f;
    }
};

class Sequencer : public ::testing::Test {
protected:
    CRandom random;
    std::atomic<bool> overwrite{false};
    // Declared after random and overwrite because it is built from them. An atomic can't be
    // copied, so the sequencer works with this very flag and tests can switch it after
    // construction.
    CSequencer seq{random, overwrite};

    // One control update at run fraction p, as the chain's tick gives it.
    void tick(float p) {
        // The position has to be set before fill, which writes a held note up to that position.
        seq.input(CSequencer::kPosition, p);
        seq.fill();
    }
    std::array<std::int32_t, 128> steps() const {
        std::array<std::int32_t, 128> out{};
        for (int s = 0; s < 128; ++s) out[std::size_t(s)] = seq.step(s);
        return out;
    }
    // Steps [from, to) all hold n.
    void expectRun(int from, int to, int n) {
        for (int s = from; s < to; ++s) EXPECT_EQ(seq.step(s), n) << "step " << s;
    }
};

TEST_F(Sequencer, AFreshSequencePlaysNote60Everywhere) {
    // 1.0 is included because 1.0 x 128 is 128, one past the last step; the end of the run must
    // still give a note.
    for (float p : {0.0f, 0.3f, 0.999f, 1.0f}) {
        tick(p);
        EXPECT_FLOAT_EQ(seq.get(), note(60)) << p;
    }
    EXPECT_FALSE(seq.noteHeld());
    EXPECT_EQ(seq.heldNote(), -1);
}

TEST_F(Sequencer, TransposeIsAddedOnOutputAndClampedToTheMidiRange) {
    struct Case {
        std::int32_t stepNote;
        int ups;
        int downs;
        float expected;
    };
    const Case cases[] = {
        {120, 24, 0, 127.0f / 128.0f}, // 144 is above the range: 127
        {60, 30, 0, note(84)},         // transpose stops at +24
        {10, 0, 30, 0.0f},             // 10 - 24 is below 0
        {60, 3, 1, note(62)},
    };
    for (const Case& c : cases) {
        // Transpose adds up over calls, so each case needs its own sequencer. With the same note
        // on all steps the position plays no part.
        CSequencer s(random, overwrite);
        for (int i = 0; i < 128; ++i) s.setStep(i, c.stepNote);
        for (int i = 0; i < c.ups; ++i) s.input(CSequencer::kTranspose, 1.0f);
        for (int i = 0; i < c.downs; ++i) s.input(CSequencer::kTranspose, 0.0f);
        EXPECT_FLOAT_EQ(s.get(), c.expected) << c.stepNote << " +" << c.ups << " -" << c.downs;
    }
}

TEST_F(Sequencer, TransposeIsReportedOnLink4InSemitones) {
    Recorder display;
    seq.connect(CSequencer::kTransposeDisplay, 1, &display);
    // Two more than the limit of 24. The calls at the limit still report, so the last three ups
    // all send 24.
    for (int i = 0; i < 26; ++i) seq.input(CSequencer::kTranspose, 1.0f);
    seq.input(CSequencer::kTranspose, 0.0f);
    ASSERT_EQ(display.calls.size(), 27u);
    EXPECT_EQ(display.calls[0], std::make_pair(1, 1.0f));
    EXPECT_EQ(display.calls[25], std::make_pair(1, 24.0f));
    EXPECT_EQ(display.calls[26], std::make_pair(1, 23.0f));
}

TEST_F(Sequencer, ANoteOnWritesTheStepUnderTheLoopAndIsPlayedWhileHeld) {
    // The tick gives the last control update, while a note brings its own, later position. The
    // step written must be 64, not 60.
    tick(at(60));
    seq.noteOn(note(72), at(64));
    EXPECT_EQ(seq.step(64), 72);
    EXPECT_EQ(seq.heldNote(), 72);
    EXPECT_TRUE(seq.noteHeld());
    EXPECT_EQ(seq.keyStrip().inputNote(), 72);
    // The held note sounds wherever the loop is.
    tick(at(3));
    EXPECT_FLOAT_EQ(seq.get(), note(72));
}

TEST_F(Sequencer, ARunToTheEndOfTheLoopPicksUpTheLastStep) {
    tick(at(126));
    // 1.0 would scale to step 128, which doesn't exist, so the position has to be held to step
    // 127.
    seq.noteOn(note(50), 1.0f);
    EXPECT_EQ(seq.step(127), 50);
    EXPECT_EQ(seq.lastWrittenStep(), 127);
}

TEST_F(Sequencer, AKeyHeldThroughTheEndOfTheLoopKeepsWritingFromStepZero) {
    tick(at(110));
    seq.noteOn(note(70), at(115));
    // A tick fills up to the step it stands on but not that step itself: 115 to 120 here.
    tick(at(121));
    expectRun(115, 121, 70);
    // A position lower than the last one means a wrap, so the fill covers 121 to 127 first and
    // then 0 and 1.
    tick(at(2)); // the loop wrapped
    expectRun(115, 128, 70);
    expectRun(0, 2, 70);
    EXPECT_EQ(seq.heldNote(), 70);
    tick(at(5));
    // Unlike a tick, the release includes its own step, so 6 gets the note and 7 is the first one
    // left alone.
    seq.noteOff(note(70), at(6));
    expectRun(0, 7, 70);
    EXPECT_FALSE(seq.noteHeld());
    EXPECT_EQ(seq.heldNote(), -1);
    // Two more updates after the release must write nothing, which the check of steps 7 to 114
    // shows.
    tick(at(40));
    tick(at(90));
    expectRun(7, 115, 60);
}

TEST_F(Sequencer, InOverwriteModeAReleasedNoteRunsToTheEndOfTheSequenceAndStops) {
    overwrite = true;
    tick(at(60));
    seq.noteOn(note(70), at(64));
    EXPECT_TRUE(seq.noteHeld());
    tick(at(70));
    seq.noteOff(note(70), at(76));
    // The key is up: the gate of playback mode 0 closes, the note writes on.
    EXPECT_FALSE(seq.noteHeld());
    EXPECT_TRUE(seq.released());
    EXPECT_EQ(seq.heldNote(), 70);
    tick(at(100));
    EXPECT_FLOAT_EQ(seq.get(), note(70));
    // Steps 100 to 127 are still filled, but unlike a key that is held the released note doesn't
    // carry on into steps 0 to 8.
    tick(at(9)); // wrap: the note reaches step 127 and ends
    expectRun(64, 128, 70);
    expectRun(0, 64, 60);
    EXPECT_EQ(seq.heldNote(), -1);
    tick(at(30));
    expectRun(0, 64, 60);
    // The note no longer sounds either, so step 30 plays what it has stored.
    EXPECT_FLOAT_EQ(seq.get(), note(60));
}

TEST_F(Sequencer, WithoutOverwriteModeTheReleaseEndsTheNoteAtOnce) {
    tick(at(60));
    seq.noteOn(note(70), at(64));
    // No control update lies between the two calls, so the release itself has to fill 65 and 66.
    seq.noteOff(note(70), at(66));
    expectRun(64, 67, 70);
    tick(at(100));
    tick(at(9));
    expectRun(67, 128, 60);
    expectRun(0, 64, 60);
}

TEST_F(Sequencer, ANoteOffForAnotherKeyLeavesSequenceAndHeldNoteAlone) {
    // The release takes a different path in each mode, and neither may react to a key that isn't
    // the held one.
    for (bool mode : {false, true}) {
        overwrite = mode;
        CSequencer s(random, overwrite);
        s.input(CSequencer::kPosition, at(60));
        s.fill();
        s.noteOn(note(70), at(64));
        std::array<std::int32_t, 128> before{};
        for (int i = 0; i < 128; ++i) before[std::size_t(i)] = s.step(i);
        // Sixteen steps after the note began: if this release were taken for the held key, steps
        // 65 to 80 would change.
        s.noteOff(note(72), at(80));
        for (int i = 0; i < 128; ++i) EXPECT_EQ(s.step(i), before[std::size_t(i)]) << "step " << i;
        EXPECT_EQ(s.heldNote(), 70);
        EXPECT_TRUE(s.noteHeld());
        EXPECT_FALSE(s.released());
    }
}

TEST_F(Sequencer, AKeyChangeBetweenControlUpdatesLeavesNoHoleInTheLine) {
    tick(at(10));
    seq.noteOn(note(70), at(10));
    tick(at(12)); // steps 10 and 11 hold 70, step 12 is next
    // Taking over at step 14 must first write steps 12 and 13 with the old note 70; otherwise they
    // would keep 60, since no tick came in between.
    seq.noteOn(note(74), at(14));
    expectRun(10, 14, 70);
    EXPECT_EQ(seq.step(14), 74);
    tick(at(15));
    seq.noteOff(note(74), at(17));
    expectRun(14, 18, 74);
}

TEST_F(Sequencer, ShufflingASequenceOfOneNoteLeavesItUnchanged) {
    const auto before = steps();
    seq.input(CSequencer::kShuffle, 0.0f);
    EXPECT_EQ(steps(), before);
}

TEST_F(Sequencer, ShuffleKeepsHowOftenEachNoteOccurs) {
    // A fixed seed makes the order repeatable, so the check that something moved can't fail by
    // chance on some runs.
    random.seed(12345);
    // 100 steps hold 48; of the other 28, the nine divisible by 3 hold 0 and nineteen hold 127.
    // Both ends of the note range take part.
    for (int s = 0; s < 128; ++s) seq.setStep(s, s < 100 ? 48 : (s % 3 == 0 ? 0 : 127));
    const auto before = steps();
    seq.input(CSequencer::kShuffle, 0.0f);
    const auto after = steps();
    std::map<int, int> a, b;
    for (int s = 0; s < 128; ++s) {
        ++a[before[std::size_t(s)]];
        ++b[after[std::size_t(s)]];
    }
    // Equal counts for every note mean the shuffle only moved steps and neither lost nor doubled
    // any.
    EXPECT_EQ(a, b);
    EXPECT_NE(after, before);
}

TEST_F(Sequencer, ZoomAndScrollStopAtTheirLimitsWithoutRepainting) {
    EXPECT_EQ(seq.rowHeight(), 7);
    EXPECT_EQ(seq.lowestNote(), 48);
    // Taking the count also clears it, so the checks below see only the repaints of their own
    // calls.
    seq.takeRepaints();
    // From 7 to the upper limit of 12 in five steps, each with one repaint.
    for (int i = 0; i < 5; ++i) seq.input(CSequencer::kZoom, 1.0f);
    EXPECT_EQ(seq.rowHeight(), 12);
    EXPECT_EQ(seq.takeRepaints(), 5);
    seq.input(CSequencer::kZoom, 1.0f);
    EXPECT_EQ(seq.rowHeight(), 12);
    EXPECT_EQ(seq.takeRepaints(), 0);
    for (int i = 0; i < 20; ++i) seq.input(CSequencer::kZoom, 0.0f);
    EXPECT_EQ(seq.rowHeight(), 2);
    // The key strip beside the sequence has to follow, or its keys would no longer line up with
    // the rows.
    EXPECT_EQ(seq.keyStrip().rowHeight(), 2);

    for (int i = 0; i < 48; ++i) seq.input(CSequencer::kScroll, 0.0f);
    EXPECT_EQ(seq.lowestNote(), 0);
    seq.takeRepaints();
    seq.input(CSequencer::kScroll, 0.0f);
    EXPECT_EQ(seq.lowestNote(), 0);
    EXPECT_EQ(seq.takeRepaints(), 0);
    for (int i = 0; i < 100; ++i) seq.input(CSequencer::kScroll, 1.0f);
    // Scrolling up ends at 96, long before the 100 calls are used up.
    EXPECT_EQ(seq.lowestNote(), 96);
    EXPECT_EQ(seq.keyStrip().lowestNote(), 96);
}

TEST_F(Sequencer, ThePlayheadFollowsTheAudiblePositionAndMarksItsNote) {
    seq.setStep(64, 67);
    seq.showPlayhead(0.5f);
    EXPECT_EQ(seq.playheadStep(), 64);
    // Rows count from the lowest visible note, so note 67 is on row 19 while 48 is at the bottom.
    EXPECT_EQ(seq.playheadRow(), 67 - 48);
    EXPECT_EQ(seq.keyStrip().sequenceNote(), 67);
    // One bit per step in words of 32: step 64 is bit 0 of word 2. Both the step left and the step
    // entered have to be redrawn.
    const auto dirty = seq.takeDirtySteps();
    EXPECT_EQ(dirty[0] & 1u, 1u); // the old playhead step 0
    EXPECT_EQ(dirty[2] & 1u, 1u); // and the new one, 64
    seq.showPlayhead(1.0f);       // held at 0.999
    // 0.999 x 128 is about 127.9, so the playhead stays on the last step.
    EXPECT_EQ(seq.playheadStep(), 127);
}

TEST_F(Sequencer, TheRecordIs532BytesAndRestoresSequenceViewAndTranspose) {
    // Gives notes from 20 to 109, all within range, so reading them back must not clamp any.
    for (int s = 0; s < 128; ++s) seq.setStep(s, 20 + s % 90);
    for (int i = 0; i < 3; ++i) seq.input(CSequencer::kZoom, 1.0f);
    for (int i = 0; i < 5; ++i) seq.input(CSequencer::kScroll, 0.0f);
    for (int i = 0; i < 7; ++i) seq.input(CSequencer::kTranspose, 0.0f);
    seq.showPlayhead(0.25f);
    // 133 values of 4 bytes: the 128 steps, then lowest note, row height, playhead step, playhead
    // row and transpose.
    ASSERT_EQ(seq.recordSize(), 532);
    std::vector<std::uint8_t> bytes(532);
    CRecordWriter out(bytes.data(), bytes.size());
    seq.writeRecord(out);
    EXPECT_EQ(out.written(), 532u);
    EXPECT_FALSE(out.overflowed());
    // Little-endian: step 0 first, the transpose last.
    EXPECT_EQ(bytes[0], 20);
    EXPECT_EQ(bytes[512], 43); // lowest note 48 - 5
    EXPECT_EQ(bytes[516], 10); // row height 7 + 3
    EXPECT_EQ(bytes[520], 32); // playhead step
    // The transpose is -7, or FFFFFFF9 as 32 bits, and its lowest byte comes first.
    EXPECT_EQ(bytes[528], 0xF9);

    Recorder display;
    CSequencer copy(random, overwrite);
    // Connected before the read, because restoring the transpose has to report it to the display
    // as a change by hand would.
    copy.connect(CSequencer::kTransposeDisplay, 1, &display);
    CRecordReader in(bytes.data(), bytes.size());
    copy.readRecord(in);
    EXPECT_EQ(in.remaining(), 0u);
    for (int s = 0; s < 128; ++s) EXPECT_EQ(copy.step(s), seq.step(s));
    EXPECT_EQ(copy.lowestNote(), 43);
    EXPECT_EQ(copy.rowHeight(), 10);
    EXPECT_EQ(copy.keyStrip().lowestNote(), 43);
    EXPECT_EQ(copy.keyStrip().rowHeight(), 10);
    EXPECT_EQ(copy.playheadStep(), 32);
    EXPECT_EQ(copy.transpose(), -7);
    ASSERT_FALSE(display.calls.empty());
    EXPECT_FLOAT_EQ(display.calls.back().second, -7.0f);
}

TEST_F(Sequencer, ADamagedRecordIsHeldToValuesTheSequencerCanPlayAndShow) {
    std::vector<std::uint8_t> bytes(532);
    CRecordWriter out(bytes.data(), bytes.size());
    // Even steps get a value below the range and odd ones a value above it, so both ends of the
    // clamp are tried.
    for (int s = 0; s < 128; ++s) out.i32(s % 2 ? 1000 : -5);
    out.i32(-40);   // lowest note
    out.i32(500);   // row height
    out.i32(9999);  // playhead step
    out.i32(3);     // playhead row
    // Held to -24, the same limit that the transpose input keeps.
    out.i32(-1000); // transpose
    CRecordReader in(bytes.data(), bytes.size());
    seq.readRecord(in);
    EXPECT_EQ(seq.step(0), 0);
    EXPECT_EQ(seq.step(1), 127);
    EXPECT_EQ(seq.lowestNote(), 0);
    EXPECT_EQ(seq.rowHeight(), 12);
    EXPECT_EQ(seq.playheadStep(), 127);
    EXPECT_EQ(seq.transpose(), -24);
}

TEST_F(Sequencer, ApplyWithoutASnapshotResetsToTheDefaults) {
    Recorder display;
    seq.connect(CSequencer::kTransposeDisplay, 1, &display);
    seq.setStep(5, 90);
    seq.input(CSequencer::kTranspose, 1.0f);
    // A held note is part of what the reset has to drop; otherwise the next fill would write 80
    // into the fresh sequence.
    seq.noteOn(note(80), at(20));
    // The old state is fetched before apply replaces it and released only afterwards, when the
    // sequencer no longer uses it.
    CSnapshot* old = seq.capture();
    seq.apply(nullptr);
    seq.release(old);
    expectRun(0, 128, 60);
    EXPECT_EQ(seq.transpose(), 0);
    EXPECT_EQ(seq.heldNote(), -1);
    EXPECT_EQ(seq.keyStrip().sequenceNote(), 60);
    EXPECT_FLOAT_EQ(display.calls.back().second, 0.0f);
}

TEST_F(Sequencer, ACapturedSnapshotBringsBackStepsAndTransposeWhenApplied) {
    seq.setStep(3, 77);
    seq.input(CSequencer::kTranspose, 1.0f);
    // The clone keeps step 3 at 77 and transpose at 1 while the sequencer itself is changed below.
    CSnapshot* stored = seq.clone(seq.capture());
    seq.setStep(3, 40);
    seq.input(CSequencer::kTranspose, 0.0f);
    seq.input(CSequencer::kTranspose, 0.0f);
    CSnapshot* old = seq.capture();
    // A second clone is handed over, so stored remains the test's own and is released at the end.
    seq.apply(seq.clone(stored));
    seq.release(old);
    EXPECT_EQ(seq.step(3), 77);
    EXPECT_EQ(seq.transpose(), 1);
    // morphStep does nothing: a recalled sequence is there at once.
    seq.morphStep();
    EXPECT_EQ(seq.step(3), 77);
    seq.release(stored);
}

TEST(KeyStrip, InputNoteMarksAreSetAndClearedWithRepaints) {
    CKeyStrip strip;
    strip.initialise(342, 225, 135, 0, 7);
    EXPECT_EQ(strip.keyCount(), 21);
    // Note 0 is a real note; the value for no note is -1, so a test for zero would get this wrong.
    strip.setInputNote(0);
    EXPECT_EQ(strip.inputNote(), 0);
    EXPECT_EQ(strip.takeInvalidations(), 1);
    // Setting the same note again changes nothing on screen and must not ask for a repaint.
    strip.setInputNote(0);
    EXPECT_EQ(strip.takeInvalidations(), 0);
    strip.clearInputNote();
    EXPECT_EQ(strip.inputNote(), -1);
    EXPECT_EQ(strip.takeInvalidations(), 1);
    strip.clearInputNote();
    EXPECT_EQ(strip.takeInvalidations(), 0);
    // A note far above the view has no key: nothing to repaint.
    strip.setInputNote(100);
    EXPECT_EQ(strip.takeInvalidations(), 0);
}

} // namespace

namespace {

// The audio thread records and plays while the user draws, shuffles,
// zooms and recalls: every value they share must stay whole (run under
// the thread sanitizer preset to check the sharing itself).
TEST(SequencerThreads, DrawingAndRecallWhileNotesArePlayedInKeepEveryStepANote) {
    CRandom random;
    std::atomic<bool> overwrite{true};
    CSequencer seq(random, overwrite);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            // Runs through the loop in steps of a thousandth and jumps from 0.999 back to 0, so
            // wraps occur as in real playback.
            const float p = float(i % 1000) / 1000.0f;
            seq.input(CSequencer::kPosition, p);
            seq.fill();
            seq.showPlayhead(p);
            if (i % 7 == 0) seq.noteOn(float(40 + i % 50) / 128.0f, p);
            // Some releases match the held key and others don't: at i = 11 this is note 47, played
            // in at i = 7, while at i = 22 it is 58 and the last note played in was 61.
            if (i % 11 == 0) seq.noteOff(float(40 + (i - 4) % 50) / 128.0f, p);
            const float v = seq.get();
            // A failed assertion returns from the lambda only. The loop of the main thread then
            // still runs to its end and joins.
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 127.0f / 128.0f);
            (void)seq.noteHeld();
            ++i;
        }
    });
    for (int k = 0; k < 2000; ++k) {
        // Both the step and the note stay between 0 and 127, so a value outside that range could
        // only come from the sharing.
        seq.setStep(k % 128, k % 128);
        if (k % 50 == 0) seq.input(CSequencer::kShuffle, 0.0f);
        seq.input(CSequencer::kZoom, float(k % 2));
        // Up twice for each time down, so the view drifts to its upper limit and keeps working
        // there.
        seq.input(CSequencer::kScroll, float(k % 3 != 0));
        seq.input(CSequencer::kTranspose, float(k % 2));
        CSnapshot* stored = seq.clone(seq.capture());
        CSnapshot* old = seq.capture();
        // Here the clone is handed over for good; only the state it replaces is released by this
        // thread.
        seq.apply(stored);
        seq.release(old);
        (void)seq.takeDirtySteps();
        (void)seq.keyStrip().takeInvalidations();
    }
    stop = true;
    // The thread uses seq and stop by reference, so it must have ended before the final check and
    // before they are destroyed.
    audio.join();
    for (int s = 0; s < 128; ++s) {
        EXPECT_GE(seq.step(s), 0);
        EXPECT_LE(seq.step(s), 127);
    }
}

} // namespace

namespace {

TEST(SequencerOptions, ANoteReleasedInOverwriteModeEndsAtTheLoopEndAfterTheOptionIsSwitchedOff) {
    CRandom random;
    std::atomic<bool> overwrite{true};
    CSequencer seq(random, overwrite);
    seq.input(CSequencer::kPosition, 0.5f);
    seq.fill();
    // 0.5 is step 64 and the release at 0.55 is step 70, both before the option changes.
    seq.noteOn(70.0f / 128.0f, 0.5f);
    seq.noteOff(70.0f / 128.0f, 0.55f);
    // The release already happened in overwrite mode, so the note must keep writing although the
    // flag is now off.
    overwrite = false;
    seq.input(CSequencer::kPosition, 0.9f);
    seq.fill();
    EXPECT_EQ(seq.heldNote(), 70);
    // From step 115 back to step 12 is a wrap: the note is written through step 127 and ends
    // there, so step 5 keeps 60.
    seq.input(CSequencer::kPosition, 0.1f);
    seq.fill();
    EXPECT_EQ(seq.heldNote(), -1);
    EXPECT_EQ(seq.step(127), 70);
    EXPECT_EQ(seq.step(5), 60);
}

} // namespace
