// Writing the bank state beside a playing instrument: no pattern reaches a
// module input, and the sequencer's recording and view stay as they are.
#include "controls/image_button.h"
#include "controls/knob.h"
#include "modules/env_filter.h"
#include "modules/sequencer.h"
#include "patterns/pattern_store.h"
#include "tests/patterns/fake_items.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

namespace {

// Stands in for the modules and logs each input it receives in order, so an empty log means that
// nothing was moved.
struct Recorder : CListener {
    float input(int n, float v) override {
        calls.emplace_back(n, v);
        return 0.0f;
    }
    std::vector<std::pair<int, float>> calls;
};

// Counts the patterns applied to it while a save runs.
class WatchedControl : public FakeControl {
public:
    void apply(CSnapshot* s) override {
        // Counts only inside the marked span, since storing and recalling may apply patterns too.
        // The call still goes on to FakeControl, so the item behaves as usual.
        if (saving) ++appliedWhileSaving;
        FakeControl::apply(s);
    }
    bool saving = false;
    int appliedWhileSaving = 0;
};

// Uses real controls wired to the recorder, with one watched item at the end of the list. What the
// items refer to is declared before them, and the store comes last so that it is destroyed first.
class QuietSave : public ::testing::Test {
protected:
    QuietSave() {
        knob.initialise(0, 0, 0.5f, 0, &modules, 1, nullptr);
        button.initialise(0, 40, CImageButton::kToggleSkin, true, 1.0f, false, false, &button, &modules, 2,
                          nullptr);
        filter.connectAll(&modules);
        seq.connect(CSequencer::kTransposeDisplay, 1, &modules);
        for (CStoredItem* item : std::initializer_list<CStoredItem*>{&knob, &button, &filter, &seq, &watched})
            store.addItem(item);
        store.setMorphEnabled(false);
        store.setAutoStore(false);
    }

    // Other values everywhere, stored into pattern n.
    void storeInto(int n, float v) {
        knob.set(v);
        button.set(v > 0.5f ? 1.0f : 0.0f);
        filter.input(CEnvFilter::kFilterType, v);
        // The note depends on the pattern, 41 for pattern 1 and 47 for pattern 7, so steps taken
        // from another pattern would differ.
        for (int s = 0; s < CSequencer::kSteps; ++s) seq.setStep(s, 40 + n);
        seq.input(CSequencer::kTranspose, 1.0f);
        watched.value = v;
        store.pressCell(n % 5, n / 5);
        store.holdTimerElapsed();
        store.release();
    }

    std::vector<std::uint8_t> save(bool programOnly) {
        std::vector<std::uint8_t> blob;
        watched.saving = true;
        EXPECT_TRUE(store.saveState(blob, programOnly));
        watched.saving = false;
        EXPECT_EQ(watched.appliedWhileSaving, 0) << "patterns applied during the save";
        // Reset so that each save is judged by itself.
        watched.appliedWhileSaving = 0;
        return blob;
    }

    Recorder modules;
    CEngineValues values;
    CRandom random;
    std::atomic<bool> overwrite{false};
    CKnob knob;
    CImageButton button;
    CEnvFilter filter{&values};
    CSequencer seq{random, overwrite};
    WatchedControl watched;
    CPatternStore store;
};

TEST_F(QuietSave, NoPatternReachesAModuleInputWhileTheBankIsWritten) {
    storeInto(1, 0.9f);
    storeInto(7, 0.1f);
    storeInto(24, 1.0f);
    knob.set(0.3f);
    // Forgets the inputs moved while the patterns were set up; from here on only the saves can add
    // any.
    modules.calls.clear();
    for (bool programOnly : {false, true}) save(programOnly);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // log.
    EXPECT_TRUE(modules.calls.empty())
        << modules.calls.size() << " inputs moved, the first to input " << modules.calls.front().first;
    EXPECT_FLOAT_EQ(knob.get(), 0.3f);
}

TEST_F(QuietSave, AHeldRecordingKeyAndTheKeyStripMarkSurviveASave) {
    storeInto(2, 0.4f);
    // Makes the live steps differ from those in pattern 2, so writing that pattern through the
    // sequencer would change them.
    for (int s = 0; s < CSequencer::kSteps; ++s) seq.setStep(s, 50 + s % 12);
    // The next pattern is never stored: its defaults are written too.
    seq.noteOn(64.0f / 128.0f, 0.25f);
    seq.showPlayhead(0.5f);
    const std::int32_t mark = seq.keyStrip().sequenceNote();
    // A mark already on the default note could not reveal a reset to it.
    ASSERT_NE(mark, CSequencer::kDefaultNote);
    // Empties the set of changed steps, so whatever the last check finds comes from the save.
    seq.takeDirtySteps();
    save(false);
    EXPECT_EQ(seq.heldNote(), 64);
    EXPECT_TRUE(seq.noteHeld()) << "the key still records";
    EXPECT_EQ(seq.keyStrip().sequenceNote(), mark);
    EXPECT_EQ(seq.keyStrip().inputNote(), 64);
    EXPECT_EQ(seq.takeDirtySteps(), (std::array<std::uint32_t, 4>{})) << "steps were rewritten";
}

} // namespace
