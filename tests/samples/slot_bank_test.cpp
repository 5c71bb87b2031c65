/*
 * Drives a bank of ten sample slots through its public inputs and checks which slot is current,
 * how loud each one is and what the editor gets to see. The fixture builds a fresh bank for each
 * test and connects it to recorders, a text sink and a shared audio handshake, while loops come
 * from small wav files written to a temporary folder. File dialogs and message boxes are scripted
 * and recorded, so no window needs a user. Several tests send input from a second thread or inside
 * an audio block, then call idle() to let the postponed editor work run.
 */
#include "platform/sys/file_dialog.h"
#include "platform/sys/message_box.h"
#include "samples/slot_bank.h"
#include "tests/samples/recorder.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using namespace wavtest;

namespace {

struct BankFixture : ::testing::Test {
    // The context holds addresses, so a test that later changes values or previewOption reaches
    // the bank without wiring it again. Message and dialog records are kept outside the fixture,
    // so they are cleared here and again in the destructor; otherwise counts such as
    // openedFileDialogs() would include calls from an earlier test.
    BankFixture() {
        context.values = &values;
        context.handshake = &handshake;
        context.syncToHost = &sync;
        context.previewBeforeLoading = &previewOption;
        for (int n = 0; n < 10; ++n) {
            bank.setDisplay(n, &displays[std::size_t(n)]);
            bank.setLed(n, &leds[std::size_t(n)]);
        }
        sinks.infoText = [this](const std::string& t) { info = t; };
        sinks.beatsSink = &beats;
        bank.wire(context, sinks);
        // Three states are kept per window: 1 for shown, -1 for hidden and 0 for never called. The
        // zero lets a test prove that no request arrived at all.
        bank.setDisplayWindows([this](int n, bool visible) { shown[std::size_t(n)] = visible ? 1 : -1; });
        vx::sys::clearRecordedMessages();
        vx::sys::clearFileDialogRecord();
    }
    ~BankFixture() override {
        vx::sys::clearRecordedMessages();
        vx::sys::clearFileDialogRecord();
    }

    // Writes a wav file of constant samples and returns its path. An 8-bit sample takes one byte,
    // so the data is frames * channels bytes long; the value 200 lies above the 8-bit midpoint of
    // 128 and is therefore not silence.
    std::string file(const char* name, std::size_t frames, std::uint16_t bits = 16,
                     std::uint16_t channels = 1) {
        Format f;
        f.bits = bits;
        f.channels = channels;
        const Bytes samples = bits == 8 ? Bytes(frames * channels, 200) : constant16(frames, 1000, channels);
        return temp.write(name, wav(f, samples));
    }
    // Every loop gets the display name "slot.wav" whatever its slot, which is why the info texts
    // expected below never tell the slots apart by name. A failing ASSERT_TRUE leaves only this
    // helper, so the calling test would still run on.
    void loadInto(int n, std::size_t frames) {
        const std::string path = file(("slot" + std::to_string(n) + ".wav").c_str(), frames);
        ASSERT_TRUE(bank.slot(n).loadLoop(path, "slot.wav"));
    }
    // Turns a slot number 0..9 into the 0..1 value the selection inputs take, for example 7 into
    // 7/9, about 0.778. The bank has to get back to exactly 7 from the rounded float.
    static float ring(int n) { return float(n) / 9.0f; }

    TempDir temp;
    CEngineValues values;
    CAudioHandshake handshake;
    std::atomic<bool> sync{false};
    bool previewOption = true;
    CSlotContext context;
    CSlotSinks sinks;
    Recorder beats;
    std::array<Recorder, 10> displays;
    std::array<Recorder, 10> leds;
    std::array<int, 10> shown{};
    std::string info;
    // Declared last so that it is destroyed first: the recorders, the context's targets and the
    // members its callbacks write to all outlive it.
    CSlotBank bank;
};

TEST_F(BankFixture, ButtonValuesSelectRowNModFiveAndColumnNDivFive) {
    for (int n = 0; n < 10; ++n) loadInto(n, 1000);
    // The mixed order makes jumps across rows and columns in both directions. Slot 7 gives row 7 %
    // 5 = 2 and column 7 / 5 = 1. All ten slots are loaded beforehand, since choosing an empty one
    // would ask for a file.
    for (int n : {7, 0, 9, 5, 4, 1, 8, 2, 6, 3}) {
        bank.input(CSlotBank::kSetButtonRing, ring(n));
        EXPECT_EQ(bank.currentRow(), n % 5) << n;
        EXPECT_EQ(bank.currentColumn(), n / 5) << n;
        EXPECT_EQ(bank.currentIndex(), n);
        EXPECT_EQ(bank.sequencerLoop(), &bank.slot(n));
        for (int k = 0; k < 10; ++k) EXPECT_EQ(bank.gain(k), k == n ? 1.0f : 0.0f);
    }
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
}

TEST_F(BankFixture, SelectingTheCurrentSlotOnlyAsksForAReposition) {
    loadInto(0, 1000);
    bank.slot(0).setPositionFraction(0.5);
    bank.clearRepositionRequest();
    // Emptied so that the count below covers only what the repeated selection sends. The position
    // must stay at 0.5 * 1000 = 500 frames; the bank merely raises the reposition request.
    displays[0].clear();
    bank.input(CSlotBank::kSelect, 0.0f);
    EXPECT_TRUE(bank.repositionRequested());
    EXPECT_EQ(bank.slot(0).position(), 500.0);
    EXPECT_EQ(displays[0].count(CSampleSlot::kDisplayPlaying), 0);
}

TEST_F(BankFixture, ASwitchCarriesPhasePlayStateRepeatsAndOffset) {
    loadInto(0, 1000);
    loadInto(6, 66150);
    bank.slot(0).input(CSampleSlot::kPlayStop, 1.0f);
    bank.slot(0).input(CSampleSlot::kRepeats, 2.0f);
    bank.slot(0).input(CSampleSlot::kSyncOffset, 5.0f / 64.0f);
    bank.slot(0).setPositionFraction(0.4);
    // Slot 6 gets a different repeat count first, so the 2 found after the switch can only have
    // come from slot 0.
    bank.slot(6).input(CSampleSlot::kRepeats, 4.0f);
    bank.idle();
    bank.input(CSlotBank::kSelect, ring(6));
    CSampleSlot& s = bank.slot(6);
    EXPECT_NEAR(s.positionFraction(), 0.4, 1e-4) << "even though its repeats changed";
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.repeats(), 2);
    EXPECT_EQ(s.syncOffset(), 5);
    // 66150 frames last 1.5 seconds at 44100 Hz, and 2 beats in 1.5 seconds make 80 bpm.
    EXPECT_EQ(info, "Playing: slot.wav, 2 beats at 80.00 bpm.") << "written for the new slot";
    EXPECT_EQ(leds[6].last(1), 1.0f);
    // Showing and hiding display windows is left to idle(), so the window states are checked only
    // after it has run.
    bank.idle();
    EXPECT_EQ(shown[0], -1);
    EXPECT_EQ(shown[6], 1);
}

TEST_F(BankFixture, NewDisplayWindowsShowOnlyTheCurrentSlot) {
    loadInto(3, 88200);
    bank.input(CSlotBank::kSelect, ring(3));
    shown.fill(0);
    info.clear();
    // Selecting slot 3 has already queued window changes. windowsCreated() must replace them with
    // one direct call for the current slot, so that the following idle() finds nothing left to
    // hide and shown[0] stays 0.
    bank.windowsCreated();
    EXPECT_EQ(shown, (std::array<int, 10>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info, "Playing: slot.wav, 4 beats at 120.00 bpm.");
    bank.idle();
    EXPECT_EQ(shown[0], 0) << "requests made before the windows existed are dropped";
}

TEST_F(BankFixture, SwitchingFromAStoppedSlotRewindsTheNewOne) {
    loadInto(0, 1000);
    loadInto(1, 1000);
    // Slot 0 is halfway through but not playing. Phase is carried over only from a playing slot,
    // so slot 1 must start at 0 and not at 500.
    bank.slot(0).setPositionFraction(0.5);
    bank.input(CSlotBank::kSelect, ring(1));
    EXPECT_EQ(bank.slot(1).position(), 0.0);
    EXPECT_FALSE(bank.slot(1).isPlaying());
}

TEST_F(BankFixture, PatternRecallWithMorphFadesAndWithoutSwitchesAtOnce) {
    loadInto(0, 1000);
    loadInto(3, 1000);
    bank.morphEnabled = true;
    bank.morphSteps = 4;
    auto* recall = new CBankSnapshot;
    recall->row = 3;
    recall->repeats = 4;
    // The snapshot captured before apply() is the one handed back through release() after the
    // morph. The one passed to apply() is not freed by the test.
    CSnapshot* before = bank.capture();
    bank.apply(recall);
    EXPECT_EQ(bank.currentIndex(), 3);
    EXPECT_EQ(bank.slot(3).repeats(), 4) << "the pattern's repeats, not the old slot's";
    EXPECT_EQ(bank.gain(0), 1.0f);
    EXPECT_EQ(bank.gain(3), 0.0f);
    // With morphSteps at 4 each step moves both gains by 1/4, so after step 3 slot 0 is at 0.25
    // and slot 3 at 0.75. The selection itself changed at apply(); only the gains take time.
    for (int step = 1; step <= 4; ++step) {
        bank.morphStep();
        EXPECT_FLOAT_EQ(bank.gain(0), 1.0f - 0.25f * float(step));
        EXPECT_FLOAT_EQ(bank.gain(3), 0.25f * float(step));
    }
    bank.morphStep();
    EXPECT_EQ(bank.gain(3), 1.0f) << "gains stay within 0..1";
    bank.morphEnd();
    bank.release(before);

    bank.morphEnabled = false;
    // A default snapshot means row 0 and column 0, that is slot 0. With morphing off the gains
    // must be at their end values straight after apply(), without any morphStep().
    auto* back = new CBankSnapshot;
    CSnapshot* mid = bank.capture();
    bank.apply(back);
    EXPECT_EQ(bank.currentIndex(), 0);
    EXPECT_EQ(bank.gain(0), 1.0f);
    EXPECT_EQ(bank.gain(3), 0.0f);
    bank.release(mid);
}

TEST_F(BankFixture, ActiveLoopsAreTheLoadedSlotsWithAGainRowByRow) {
    loadInto(0, 1000);
    loadInto(5, 1000);
    loadInto(2, 1000);
    bank.morphEnabled = true;
    bank.morphSteps = 2;
    auto* recall = new CBankSnapshot;
    // Column 1 with the default row 0 is slot 1 * 5 + 0 = 5. One of two morph steps then leaves
    // slots 0 and 5 at 0.5 each, while slot 2 is loaded but has no gain and must be left out.
    recall->column = 1;
    CSnapshot* before = bank.capture();
    bank.apply(recall);
    bank.morphStep();
    std::array<CSampleSlot*, 11> loops{};
    std::array<float, 11> g{};
    const int n = bank.collectActive(loops.data(), g.data(), 10);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(loops[0], &bank.slot(0)) << "row 0 column 0 first";
    EXPECT_EQ(loops[1], &bank.slot(5)) << "then row 0 column 1";
    EXPECT_FLOAT_EQ(g[0], 0.5f);
    EXPECT_FLOAT_EQ(g[1], 0.5f);
    bank.release(before);
}

TEST_F(BankFixture, TempoChangesReachEveryLoadedSlotButNotEmptyOnes) {
    loadInto(0, 88200);
    loadInto(4, 66150);
    bank.slot(7).input(CSampleSlot::kSetTempo, 90.0f);
    // The step of 0.1 starts from the current slot's 120 bpm and the result goes to all loaded
    // slots. Slot 4, whose own tempo is 80, therefore lands on 120.1 and not 80.1, and its speed
    // ratio becomes 120.1 / 80. Empty slot 7 keeps the 90 set directly on it.
    bank.input(CSlotBank::kTempoUp, 0.0f);
    EXPECT_FLOAT_EQ(bank.slot(0).playbackTempo(), 120.1f);
    EXPECT_FLOAT_EQ(bank.slot(4).playbackTempo(), 120.1f);
    EXPECT_FLOAT_EQ(bank.slot(4).speedRatio(), 120.1f / 80.0f);
    EXPECT_EQ(bank.slot(7).playbackTempo(), 90.0f);
    bank.input(CSlotBank::kSetTempo, 200.0f);
    EXPECT_EQ(bank.slot(4).playbackTempo(), 200.0f);
}

TEST_F(BankFixture, MasterSectionInputsActOnTheCurrentSlot) {
    loadInto(0, 1000);
    loadInto(1, 1000);
    bank.input(CSlotBank::kSelect, ring(1));
    // A value of 0 moves the repeats on from 1 to 2, whereas other tests pass the wanted count
    // itself. The offset input is scaled by 64, so 0.5 becomes 32.
    bank.input(CSlotBank::kRepeats, 0.0f);
    bank.input(CSlotBank::kReverse, 1.0f);
    bank.input(CSlotBank::kSyncOffset, 0.5f);
    EXPECT_EQ(bank.slot(1).repeats(), 2);
    EXPECT_TRUE(bank.slot(1).isReverse());
    EXPECT_EQ(bank.slot(1).syncOffset(), 32);
    EXPECT_EQ(bank.slot(0).repeats(), 1);
    bank.input(CSlotBank::kPlayStop, 1.0f);
    EXPECT_TRUE(bank.slot(0).isPlaying()) << "play reaches every slot";
    EXPECT_TRUE(bank.slot(1).isPlaying());
}

TEST_F(BankFixture, LoadingThroughTheLoadButtonMakesTheSlotSoundAtOnce) {
    bank.morphEnd();
    const std::string path = file("load.wav", 1000);
    // No script is queued yet, so the dialog opened by choosing the empty slot counts as
    // cancelled. The slot stays selected but empty and its LED stays dark.
    bank.input(CSlotBank::kSelect, ring(2));
    EXPECT_EQ(vx::sys::openedFileDialogs(), 1) << "an empty slot chosen in the editor asks for a file";
    EXPECT_FALSE(bank.slot(2).isLoaded()) << "the dialog was cancelled";
    EXPECT_EQ(leds[2].last(1), 0.0f);
    // A script holds the files browsed before closing, none here, followed by the dialog's result.
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kOk, path, "load.wav"}});
    bank.input(CSlotBank::kLoad, 0.0f);
    EXPECT_TRUE(bank.slot(2).isLoaded());
    EXPECT_EQ(bank.gain(2), 1.0f);
    EXPECT_EQ(leds[2].last(1), 1.0f);
    EXPECT_TRUE(bank.repositionRequested());
}

TEST_F(BankFixture, ASelectionFromAnotherThreadNeverOpensTheDialogThere) {
    loadInto(0, 1000);
    const std::string path = file("later.wav", 88200);
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kOk, path, "later.wav"}});
    std::thread audio([this] { bank.input(CSlotBank::kSetButtonRing, ring(8)); });
    audio.join();
    EXPECT_EQ(bank.currentIndex(), 8) << "selected at once";
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
    // The gain is already 1 while the slot is still empty, so the loop is heard as soon as idle()
    // has loaded it.
    EXPECT_EQ(bank.gain(8), 1.0f);
    bank.idle();
    EXPECT_EQ(vx::sys::openedFileDialogs(), 1) << "the editor's idle asks for the file";
    EXPECT_TRUE(bank.slot(8).isLoaded());
    EXPECT_EQ(leds[8].last(1), 1.0f);
    EXPECT_EQ(info, "Playing: later.wav, 4 beats at 120.00 bpm.");
}

TEST_F(BankFixture, InfoTextFromAnotherThreadWaitsForTheEditorsIdle) {
    loadInto(0, 66150);
    info.clear();
    // The wider part of the work is split: the beat count changes on the calling thread, from 2 to
    // 4 over the same 1.5 seconds, which gives 160 bpm. Only the text is held back until idle().
    std::thread audio([this] { bank.input(CSlotBank::kTempoWindow, 1.0f); });
    audio.join();
    EXPECT_EQ(bank.slot(0).beats(), 4) << "the window changed at once";
    EXPECT_TRUE(info.empty());
    bank.idle();
    EXPECT_EQ(info, "Playing: slot.wav, 4 beats at 160.00 bpm.");
}

TEST_F(BankFixture, ASelectionInsideABlockWaitsWithTheDialogUntilTheBlockEnds) {
    const std::string path = file("later.wav", 88200);
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kOk, path, "later.wav"}});
    ASSERT_TRUE(handshake.beginBlock()); // a host rendering on this very thread
    bank.input(CSlotBank::kSelect, ring(4));
    // Even idle() on the editor's thread must not open the dialog while a block is running. The
    // request has to survive this call, because the idle() after endBlock() is expected to serve
    // it.
    bank.idle();
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
    handshake.endBlock();
    bank.idle();
    EXPECT_EQ(vx::sys::openedFileDialogs(), 1);
    EXPECT_TRUE(bank.slot(4).isLoaded());
}

// A block on the audio thread is no reason to refuse: the loader waits for
// it to end. A drop used to be refused whenever it met a block.
TEST_F(BankFixture, ADropMeetingABlockOnTheAudioThreadLoadsOnceTheBlockEnds) {
    const std::string path = file("dropped.wav", 88200);
    bank.idle(); // this is the user-interface thread
    std::atomic<bool> inside{false}, loaded{false};
    std::thread audio([&] {
        if (!handshake.beginBlock()) return;
        inside = true;
        // Holds the block open long enough for loadDropped() on the main thread to run into it.
        // The slot is then looked at before endBlock(), so a load that did not wait would show up
        // as true.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        loaded = bank.slot(2).isLoaded();
        handshake.endBlock();
    });
    while (!inside) std::this_thread::yield();
    EXPECT_TRUE(bank.loadDropped(2, path));
    audio.join();
    EXPECT_FALSE(loaded.load()) << "the loop changed under the running block";
    EXPECT_TRUE(bank.slot(2).isLoaded());
}

TEST_F(BankFixture, AStaleDialogRequestIsDroppedWhenTheUserMovedOn) {
    loadInto(0, 1000);
    std::thread audio([this] { bank.input(CSlotBank::kSetButtonRing, ring(8)); });
    audio.join();
    // Slot 0 is loaded and selected again before idle() runs, so the request left behind for empty
    // slot 8 no longer matches the current slot and must not open a dialog.
    bank.input(CSlotBank::kSelect, ring(0));
    bank.idle();
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
}

TEST_F(BankFixture, PreviewPlaysTheSelectedFileUntilTheDialogCloses) {
    loadInto(0, 1000);
    const std::string good = file("good8.wav", 500, 8);
    const std::string bad = temp.write("bad.wav", Bytes(40, 'z'));
    bank.previewFile(good);
    EXPECT_TRUE(bank.previewActive());
    EXPECT_EQ(bank.sequencerLoop(), &bank.previewSlot());
    // Forty bytes of 'z' carry no RIFF header, so loading fails. The earlier good preview must not
    // keep sounding, hence the slot is expected to be empty while preview mode stays on.
    bank.previewFile(bad);
    EXPECT_TRUE(bank.previewActive()) << "a failed preview leaves the preview on, silent";
    EXPECT_FALSE(bank.previewSlot().isLoaded());
    bank.previewFile(good);
    EXPECT_TRUE(bank.previewSlot().isLoaded());
    bank.endPreview();
    EXPECT_FALSE(bank.previewActive());
    EXPECT_EQ(bank.sequencerLoop(), &bank.slot(0));
    EXPECT_TRUE(vx::sys::recordedMessages().empty()) << "the preview slot is quiet";
    EXPECT_TRUE(info.empty() || info.find("good8") == std::string::npos) << "the preview writes no info text";

    previewOption = false;
    bank.previewFile(good);
    EXPECT_FALSE(bank.previewActive()) << "without the option browsing changes nothing";
}

TEST_F(BankFixture, TheLoadDialogPreviewsEachSelectionAndOkLoadsEvenAfterAFailedPreview) {
    const std::string good = file("good.wav", 700);
    const std::string bad = temp.write("bad.wav", Bytes(40, 'z'));
    // The script browses the good file, then the bad one, and confirms the bad one. The failed
    // preview has to stay quiet and the real load has to report, which is why exactly one message
    // is expected.
    vx::sys::queueFileDialogScript({{good, bad}, {vx::sys::FileDialogResult::kOk, bad, "bad.wav"}});
    bank.input(CSlotBank::kLoad, 0.0f);
    EXPECT_FALSE(bank.previewActive()) << "closing the dialog ends the preview";
    EXPECT_FALSE(bank.slot(0).isLoaded());
    const auto m = vx::sys::recordedMessages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "Failed to open the wav file " + bad + ".");
}

TEST_F(BankFixture, TheStateSectionRestoresLoopsAndSelectionWithoutCarryingOver) {
    // Measured before any loop is loaded. The offset 5410 used below, 5426 minus the 16 bytes of
    // four 32-bit integers, relies on the size staying the same once slots are filled.
    EXPECT_EQ(bank.stateSize(), 5426);
    loadInto(0, 1000);
    loadInto(7, 2000);
    bank.input(CSlotBank::kSelect, ring(7));
    bank.input(CSlotBank::kRepeats, 8.0f);
    bank.input(CSlotBank::kSyncOffset, 3.0f / 64.0f);
    std::vector<std::uint8_t> state(std::size_t(bank.stateSize()));
    CRecordWriter w(state.data(), state.size());
    bank.writeState(w);
    ASSERT_EQ(w.written(), state.size());
    CRecordReader tail(state.data() + 5410, 16);
    EXPECT_EQ(tail.i32(), 1) << "column";
    EXPECT_EQ(tail.i32(), 2) << "row";
    EXPECT_EQ(tail.i32(), 8);
    EXPECT_EQ(tail.i32(), 3);

    CSlotBank other;
    std::array<Recorder, 10> otherLeds;
    for (int n = 0; n < 10; ++n) other.setLed(n, &otherLeds[std::size_t(n)]);
    other.wire(context, CSlotSinks{});
    // Gives the slot that is current before reading its own repeats and offset. An ordinary switch
    // to slot 7 would carry them along; after readState() slot 7 must have the stored 8 and 3
    // instead.
    other.slot(0).input(CSampleSlot::kRepeats, 16.0f);
    other.slot(0).input(CSampleSlot::kSyncOffset, 1.0f);
    CRecordReader r(state.data(), state.size());
    other.readState(r);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(other.currentIndex(), 7);
    EXPECT_TRUE(other.slot(0).isLoaded());
    EXPECT_TRUE(other.slot(7).isLoaded());
    EXPECT_FALSE(other.slot(3).isLoaded());
    EXPECT_EQ(other.slot(7).repeats(), 8);
    EXPECT_EQ(other.slot(7).syncOffset(), 3);
    EXPECT_EQ(other.gain(7), 1.0f);
    EXPECT_EQ(other.gain(0), 0.0f);
    EXPECT_EQ(otherLeds[7].last(1), 1.0f);
    EXPECT_EQ(otherLeds[3].last(1), 0.0f);
    EXPECT_EQ(other.sequencerLoop(), &other.slot(7));
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
    CRecordReader check(state.data(), state.size());
    EXPECT_TRUE(bank.checkState(check));
    CRecordReader shortCheck(state.data(), 100);
    EXPECT_FALSE(bank.checkState(shortCheck));
}

TEST_F(BankFixture, DuringAStateOperationTheBankKeepsItsSelection) {
    loadInto(0, 1000);
    loadInto(4, 1000);
    // While this flag is set, apply() keeps the new cell but leaves the audible selection alone.
    // The record written next must describe the cell, with repeats 2 and row 4, although slot 0 is
    // still current.
    values.stateOperation.store(true);
    auto* cell = new CBankSnapshot;
    cell->row = 4;
    cell->repeats = 2;
    CSnapshot* keep = bank.capture();
    bank.apply(cell);
    EXPECT_EQ(bank.currentIndex(), 0) << "no switch while a state is written";
    std::uint8_t record[16];
    CRecordWriter w(record, sizeof record);
    bank.writeRecord(w);
    CRecordReader r(record, sizeof record);
    // The record starts with the repeats and has the row third, unlike the end of the state
    // section, which starts with column and row. The two layouts cannot be read with the same
    // code.
    EXPECT_EQ(r.i32(), 2);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.i32(), 4);
    EXPECT_EQ(r.i32(), 0);
    bank.setProgramOnly(true);
    EXPECT_EQ(bank.recordSize(), 0);
    bank.setProgramOnly(false);
    EXPECT_EQ(bank.recordSize(), 16);
    values.stateOperation.store(false);
    bank.release(keep);
}

} // namespace
