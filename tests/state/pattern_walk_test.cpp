// The patterns of the bank state: their records are worked out from the
// stored snapshots, byte for byte what applying each pattern wrote, and the
// live instrument the audio side plays is left alone meanwhile.
#include "tests/state/state_fixture.h"

#include "controls/continuous_control.h"
#include "controls/image_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Checks the pattern part of a saved bank against a second way of working it out. fillBank loads
// loops and stores seeded random states in some cells through vary. The first test saves, then
// lets appliedPatternRecords apply each pattern to the live items and write its records, and
// compares the two from the offset patternSection gives. The second test notes the live records,
// the sequencer's marks and the loop position, saves in both forms and expects them unchanged.
const std::string kDemoLoop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
// fillBank loads the demo loop into these slots and vary selects among them alone, so the chosen
// slot has a loop in it.
constexpr int kLoadedSlots[] = {0, 3, 7};

// The walk the bank state used to be written with: every item takes each
// pattern in turn (a never stored one as its defaults), writes its record
// and gets its edit state back. Run under the state-operation flag with
// morphing off, as a save does.
std::vector<std::uint8_t> appliedPatternRecords(CEngine& e) {
    CPatternStore& store = e.patterns;
    store.endMorph();
    const bool morph = store.morphEnabled();
    store.setMorphEnabled(false);
    e.values.stateOperation.store(true);
    // One buffer per cell: the walk goes item by item, while the blob holds cell after cell. Item
    // 0 writes into every buffer before item 1 adds its record behind.
    std::vector<std::vector<std::uint8_t>> cells(std::size_t(store.cellCount()));
    for (int i = 0; i < store.itemCount(); ++i) {
        CStoredItem& item = *store.item(i);
        // The live state, put back by apply(keep) once all cells are done.
        CSnapshot* keep = item.capture();
        CSnapshot* held = nullptr;
        for (int y = 0; y < store.rows(); ++y)
            for (int x = 0; x < store.columns(); ++x) {
                const CSnapshot* stored = store.pattern(x, y, i);
                // The item is handed a clone, so the snapshot in the store stays with the store.
                item.apply(stored ? item.clone(stored) : nullptr);
                CSnapshot* adopted = item.capture();
                // The snapshot of the previous cell is released only after the next one has been
                // applied; the last one waits until the live state is back.
                if (held) item.release(held);
                held = adopted;
                // Row by row: with 5 columns, x = 1 and y = 2 give cell 11.
                std::vector<std::uint8_t>& r = cells[std::size_t(y * store.columns() + x)];
                const std::size_t at = r.size();
                r.resize(at + std::size_t(item.recordSize()));
                // Made after the resize, which may move the buffer, and limited to the bytes just
                // added for this item.
                CRecordWriter w(r.data() + at, r.size() - at);
                item.writeRecord(w);
            }
        item.apply(keep);
        if (held) item.release(held);
    }
    e.values.stateOperation.store(false);
    store.setMorphEnabled(morph);
    std::vector<std::uint8_t> out;
    // Joined in cell order, each cell with its records in item order, as the comparison with the
    // blob needs.
    for (const auto& c : cells) out.insert(out.end(), c.begin(), c.end());
    return out;
}

std::size_t patternSection(CEngine& e) {
    // In the bank form the engine header and the slot bank come before the patterns. A program
    // state has no header, so this offset is not for it.
    return std::size_t(e.stateHeaderSize() + e.loops.bank.stateSize());
}

// Every participant somewhere else: controls, switches, selectors, a drawn
// curve, a sequence, a loop slot with its repeats and offset.
void vary(CEngine& e, std::mt19937& gen) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    CPatternStore& store = e.patterns;
    for (int i = 0; i < store.itemCount(); ++i) {
        CStoredItem* item = store.item(i);
        // Items of neither kind are not touched in this loop; the modules, the sequencer and the
        // loops are moved by their own inputs below.
        if (auto* c = dynamic_cast<CContinuousControl*>(item)) {
            c->set(unit(gen));
            // About one control in four takes a new controller number from 0 to 127; the others
            // keep the one they had.
            if (gen() % 4 == 0) c->learnedController.store(int(gen() % 128));
        } else if (auto* b = dynamic_cast<CImageButton*>(item)) {
            b->set(gen() % 2 ? b->pressValue() : 0.0f);
        }
    }
    CEngineModules& m = e.modules;
    // Choices go in as evenly spaced fractions from 0 to 1, the divisor being one less than their
    // number: three give 0, 0.5 and 1, four give 0, 1/3, 2/3 and 1.
    m.envFilterLeft.input(CEnvFilter::kFilterType, float(gen() % 3) * 0.5f);
    m.envFilterLeft.input(CEnvFilter::kProfile, float(gen() % 4) / 3.0f);
    m.lfoFilter.input(CLfoFilter::kOscillator, float(gen() % 5) * 0.25f);
    m.lfoFilter.input(CLfoFilter::kFilterType, float(gen() % 3) * 0.5f);
    m.lfoFilter.input(CLfoFilter::kSync, float(gen() % 2));
    m.postFilterLeft.input(CPostFilter::kType, float(gen() % 3) * 0.5f);
    CPostFilterCurve& curve = m.postFilterCurve;
    if (gen() % 3 == 0) {
        curve.reset();
    } else {
        curve.input(CPostFilterCurve::kRandomize, 1.0f);
        const int at = curve.insertPoint(unit(gen), unit(gen));
        // Moves the point just added, by the index insertPoint returned.
        curve.movePoint(at, unit(gen), unit(gen));
        for (int k = int(gen() % 6); k > 0; --k) curve.input(CPostFilterCurve::kScaleDown, 1.0f);
        for (int k = int(gen() % 6); k > 0; --k) curve.input(CPostFilterCurve::kOffsetUp, 1.0f);
    }
    for (int s = 0; s < CSequencer::kSteps; ++s) e.sequencer.setStep(s, 30 + int(gen() % 60));
    for (int k = int(gen() % 5); k > 0; --k) e.sequencer.input(CSequencer::kTranspose, float(gen() % 2));
    CSlotBank& bank = e.loops.bank;
    const int slot = kLoadedSlots[gen() % std::size(kLoadedSlots)];
    // The slot goes in as a fraction of the last index: in a bank of ten, slot 3 is 3/9.
    bank.input(CSlotBank::kSelect, float(slot) / float(bank.slotCount() - 1));
    bank.input(CSlotBank::kRepeats, float(1 + gen() % 8));
    // 65 values, so that both ends, 0 and 64/64, can occur.
    bank.input(CSlotBank::kSyncOffset, float(gen() % 65) / 64.0f);
    e.loops.spare.input(CSampleSlot::kRepeats, float(1 + gen() % 8));
    e.loops.spare.input(CSampleSlot::kSyncOffset, float(gen() % 65) / 64.0f);
}

// Varied patterns in most cells, some never stored, a live state of its
// own, and a sequencer view away from its start.
void fillBank(StateInstance& s, unsigned seed) {
    CEngine& e = s.engine();
    for (int n : kLoadedSlots) ASSERT_TRUE(e.loops.bank.slot(n).loadLoop(kDemoLoop, "demo_loop.wav"));
    std::mt19937 gen(seed);
    CPatternStore& store = e.patterns;
    // Storing is left to the press and hold below, so that skipped cells stay empty; the record
    // test asserts that some are.
    store.setAutoStore(false);
    for (int n = 0; n < store.cellCount(); ++n) {
        if (gen() % 3 == 0) continue;
        vary(e, gen);
        // A press held until the timer elapses stores the live state in the cell. Column comes
        // first, then row: with 5 columns, n = 7 is column 2, row 1.
        store.pressCell(n % store.columns(), n / store.columns());
        store.holdTimerElapsed();
        store.release();
        ASSERT_TRUE(store.hasPattern(n % store.columns(), n / store.columns(), 0));
    }
    // Moves the live state on from the last stored cell, so a record taken from the wrong one of
    // the two shows.
    vary(e, gen);
    for (int k = 0; k < 3; ++k) e.sequencer.input(CSequencer::kZoom, 1.0f);
    for (int k = 0; k < 5; ++k) e.sequencer.input(CSequencer::kScroll, 0.0f);
    e.sequencer.showPlayhead(0.37f);
}

struct WalkCase {
    unsigned seed;
    bool morphRunning;
};

TEST(PatternWalk, EveryPatternRecordIsTheOneApplyingThePatternWrote) {
    const WalkCase cases[] = {{1, false}, {7, true}, {42, false}, {2026, true}};
    for (const WalkCase& c : cases) {
        StateInstance s;
        fillBank(s, c.seed);
        CEngine& e = s.engine();
        int empty = 0;
        for (int n = 0; n < e.patterns.cellCount(); ++n)
            empty += e.patterns.hasPattern(n % e.patterns.columns(), n / e.patterns.columns(), 0) ? 0 : 1;
        // Both kinds of cell must occur, or one branch of the walk, stored snapshot or defaults,
        // would go uncompared.
        ASSERT_GT(empty, 0) << c.seed;
        ASSERT_LT(empty, e.patterns.cellCount()) << c.seed;
        if (c.morphRunning) {
            // A recall that glides: the save ends it before it writes.
            e.patterns.setMorphEnabled(true);
            // Released without the hold timer elapsing, so the press recalls the cell instead of
            // storing into it.
            e.patterns.pressCell(1, 1);
            e.patterns.release();
            ASSERT_GT(e.patterns.morphTicksLeft(), 0);
        }

        // Saved before the walk, which applies patterns to the live items and so must not run
        // ahead of what it checks.
        const auto blob = s.save();
        const auto walked = appliedPatternRecords(e);
        const std::size_t from = patternSection(e);
        // std::mismatch below gets no end for the blob, so the blob must be known to be long
        // enough. It may be longer, as names and the current cell follow the records.
        ASSERT_LE(from + walked.size(), blob.size());
        const auto differs = std::mismatch(walked.begin(), walked.end(), blob.begin() + std::ptrdiff_t(from));
        EXPECT_TRUE(differs.first == walked.end())
            << "seed " << c.seed << ": first difference at pattern byte " << (differs.first - walked.begin())
            << " of " << walked.size();
    }
}

TEST(PatternWalk, ASaveLeavesTheLiveInstrumentAsItPlays) {
    StateInstance s;
    fillBank(s, 5);
    CEngine& e = s.engine();
    CSequencer& seq = e.sequencer;
    // A key held down records into the sequence; the key strip marks the
    // note under the playhead.
    seq.noteOn(71.0f / 128.0f, 0.5f);
    seq.showPlayhead(0.8f);
    const std::int32_t mark = seq.keyStrip().sequenceNote();
    // Were the mark at its default already, a save that reset it would pass unseen.
    ASSERT_NE(mark, CSequencer::kDefaultNote);
    // Taking the dirty steps and repaints and clearing the request drops what the setup left
    // behind; whatever is found afterwards comes from the saves.
    seq.takeDirtySteps();
    seq.takeRepaints();
    e.loops.bank.clearRepositionRequest();
    CSampleSlot& playing = *e.loops.bank.currentSlot();
    // Away from the start, so that a loop set back to its beginning would show.
    playing.setPositionFraction(0.6);
    const double position = playing.position();
    std::vector<std::vector<std::uint8_t>> live;
    for (int i = 0; i < e.patterns.itemCount(); ++i) {
        CStoredItem& item = *e.patterns.item(i);
        live.emplace_back(std::size_t(item.recordSize()));
        CRecordWriter w(live.back().data(), live.back().size());
        item.writeRecord(w);
    }

    // Bank form first, then program form; the checks below cover both together.
    for (bool program : {false, true}) s.save(program);

    EXPECT_EQ(seq.heldNote(), 71) << "the key still records";
    EXPECT_EQ(seq.keyStrip().sequenceNote(), mark);
    const auto dirty = seq.takeDirtySteps();
    EXPECT_TRUE(std::all_of(dirty.begin(), dirty.end(), [](std::uint32_t d) { return d == 0; }))
        << "no step was rewritten";
    EXPECT_EQ(seq.takeRepaints(), 0) << "no other sequence was loaded";
    EXPECT_FALSE(e.loops.bank.repositionRequested()) << "the loops keep their place";
    EXPECT_EQ(playing.position(), position);
    for (int i = 0; i < e.patterns.itemCount(); ++i) {
        CStoredItem& item = *e.patterns.item(i);
        std::vector<std::uint8_t> now(std::size_t(item.recordSize()));
        CRecordWriter w(now.data(), now.size());
        item.writeRecord(w);
        EXPECT_EQ(now, live[std::size_t(i)]) << "item " << i;
    }
}

} // namespace
