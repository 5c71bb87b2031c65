#pragma once

#include "base/random.h"
#include "controls/key_strip.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "controls/roles/value_holder.h"

#include <array>
#include <atomic>
#include <cstdint>

class CSampleSlot;

// A pattern's copy of the sequence: 128 steps, then the transpose.
struct CSequenceSnapshot : CSnapshot {
    std::array<std::int32_t, 129> entries{};
};

// The 128-step note line over the run of the current loop. Its value is the
// note to play; notes played in over MIDI overwrite the steps they cover.
class CSequencer : public CValueHolder, public CListener, public CLinkSet, public CStoredItem {
public:
    enum Input { kZoom = 1, kScroll = 2, kPosition = 3, kTranspose = 4, kShuffle = 5 };
    enum Link { kTransposeDisplay = 4 };

    static constexpr int kSteps = 128;
    static constexpr int kTransposeEntry = 128;
    static constexpr std::int32_t kDefaultNote = 60;
    static constexpr std::int32_t kRecordSize = 532;
    static constexpr int kMinRowHeight = 2;
    static constexpr int kMaxRowHeight = 12;
    static constexpr int kMaxLowestNote = 96;
    static constexpr int kMaxTranspose = 24;
    static constexpr int kStepWidth = 3;

    // The overwrite flag is the option "Note data from host:" "completely
    // overwrites sequence data."; its owner keeps it.
    CSequencer(CRandom& random, const std::atomic<bool>& overwriteMode);
    CSequencer(const CSequencer&) = delete;
    CSequencer& operator=(const CSequencer&) = delete;

    // [ui] Window rectangle in the main window; the key strip sits 32 pixels to its left.
    void initialise(int left, int top, int height);

    // [any] The note to play, note / 128.
    float get() override;
    // [any] Only the owner changes the value; a set from outside is ignored.
    void set(float) override {}
    float input(int n, float v) override;

    // [audio] A key went down (v = note / 128); position is the run fraction
    // of the loop the notes are placed by.
    void noteOn(float v, float position);
    // [audio] Only the held key's release counts.
    void noteOff(float v, float position);
    // [audio] Control update, after input 3: the held note covers the steps passed.
    void fill();
    // [audio] Control update with the audible position.
    void showPlayhead(float audiblePosition);
    // [any] The gate of playback mode 0: a key is down.
    bool noteHeld() const;

    // [any]
    std::int32_t step(int s) const { return steps[std::size_t(s)].load(std::memory_order_relaxed); }
    // [ui] The mouse draws a step.
    void setStep(int s, std::int32_t note);
    std::int32_t transpose() const { return transposeBy.load(std::memory_order_relaxed); }
    std::int32_t heldNote() const { return held.load(std::memory_order_relaxed); }
    std::int32_t lastWrittenStep() const { return lastWritten.load(std::memory_order_relaxed); }
    bool released() const { return releasedKey.load(std::memory_order_relaxed); }
    std::int32_t rowHeight() const { return rows.load(std::memory_order_relaxed); }
    std::int32_t lowestNote() const { return lowest.load(std::memory_order_relaxed); }
    std::int32_t playheadStep() const { return playStep.load(std::memory_order_relaxed); }
    std::int32_t playheadRow() const { return playRow.load(std::memory_order_relaxed); }
    float position() const { return lastPosition.load(std::memory_order_relaxed); }
    CKeyStrip& keyStrip() { return keys; }
    // [any] The grid's rectangle in the main window.
    int x() const { return gridX; }
    int y() const { return gridY; }
    int width() const { return gridWidth; }
    int height() const { return gridHeight; }

    // [any] The loop whose position places notes played in; the slot bank
    // points it at the current slot (or the preview slot).
    void setPositionSource(CSampleSlot* slot) { source.store(slot, std::memory_order_relaxed); }
    CSampleSlot* positionSource() const { return source.load(std::memory_order_relaxed); }
    // [ui] The reference itself, for the slot bank to keep pointed.
    std::atomic<CSampleSlot*>* loopReference() { return &source; }

    // [ui] Steps whose cells changed since the last call, one bit per step.
    std::array<std::uint32_t, 4> takeDirtySteps();
    // [ui] Whole-window repaints asked for since the last call.
    int takeRepaints() { return repaints.exchange(0, std::memory_order_relaxed); }

    // CStoredItem
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    std::int32_t recordSize() override { return kRecordSize; }
    void writeRecord(CRecordWriter& out) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;

private:
    static int stepAt(float fraction);
    void fillTo(int s);
    void writeStep(int s, std::int32_t note);
    void markDirty(int s);
    void shuffle();
    void changeView(std::int32_t lowestNote, std::int32_t rowHeight);
    void setTranspose(std::int32_t semitones);
    void load(const std::array<std::int32_t, 129>& entries);
    // The record's fields after the steps and before the transpose.
    void writeView(CRecordWriter& out) const;

    CRandom& random;
    const std::atomic<bool>& overwrite;
    std::array<std::atomic<std::int32_t>, kSteps> steps;
    std::atomic<std::int32_t> transposeBy{0};
    std::atomic<std::int32_t> held{-1};
    std::atomic<std::int32_t> lastWritten{0};
    std::atomic<bool> releasedKey{false};
    std::atomic<float> lastPosition{0.0f};
    std::atomic<bool> fillPending{false};
    std::atomic<std::int32_t> playStep{0};
    std::atomic<std::int32_t> playRow{0};
    std::atomic<std::int32_t> rows{7};
    std::atomic<std::int32_t> lowest{48};
    std::atomic<bool> drawing{false};
    std::atomic<CSampleSlot*> source{nullptr};
    std::array<std::atomic<std::uint32_t>, 4> dirty{};
    std::atomic<int> repaints{0};
    CSnapshotSlot<CSequenceSnapshot> snapshot;
    int gridX = 374;
    int gridY = 225;
    int gridWidth = kStepWidth * kSteps - 1;
    int gridHeight = 135;
    CKeyStrip keys;
};
