#pragma once

#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "samples/loop_preview.h"
#include "samples/sample_slot.h"
#include "samples/slot_context.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// The bank's pattern values: the selected slot and its master-section values.
struct CBankSnapshot : CSnapshot {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t repeats = 1;
    std::int32_t syncOffset = 0;
};

// The grid of loop slots (5 rows x 2 columns), the current slot, the
// per-slot crossfade gains, the preview slot of the loop file dialog, and the
// routing of the master-section buttons to the current slot.
//
// A selection can arrive on the audio thread (MIDI note, host parameter,
// program change). Whatever needs the user-interface thread (the load
// dialog for an empty slot, the info text, showing and hiding displays) is
// then only requested, and idle() carries it out.
class CSlotBank : public CListener, public CStoredItem, public CLoopPreview {
public:
    // Inputs 1 to 12 are the slot inputs, passed on under the same numbers.
    enum Input {
        kPlayStop = CSampleSlot::kPlayStop,
        kReverse = CSampleSlot::kReverse,
        kRepeats = CSampleSlot::kRepeats,
        kTempoUp = CSampleSlot::kTempoUp,
        kTempoDown = CSampleSlot::kTempoDown,
        kLoad = CSampleSlot::kLoad,
        kOriginal = CSampleSlot::kOriginal,
        kSetPosition = CSampleSlot::kSetPosition,
        kSetTempo = CSampleSlot::kSetTempo,
        kRefresh = CSampleSlot::kRefresh,
        kSyncOffset = CSampleSlot::kSyncOffset,
        kTempoWindow = CSampleSlot::kTempoWindow,
        kSetButtonRing = 19,
        kSelect = 20,
    };
    static constexpr int kMaxGrid = 10;
    static constexpr int kDefaultRows = 5;
    static constexpr int kDefaultColumns = 2;
    static constexpr std::int32_t kSnapshotBytes = 16;
    // Editor positions of the slot buttons, their LEDs and the displays.
    static constexpr int kButtonX = 242, kButtonY = 155, kButtonPitchX = 15, kButtonPitchY = 22;
    static constexpr int kLedOffsetY = 14;
    static constexpr int kDisplayX = 374, kDisplayY = 57, kDisplayWidth = 384, kDisplayHeight = 135;

    CSlotBank(int rows = kDefaultRows, int columns = kDefaultColumns);
    CSlotBank(const CSlotBank&) = delete;
    CSlotBank& operator=(const CSlotBank&) = delete;

    // [ui] Wires every slot and the (quiet) preview slot to the engine and to
    // the shared sinks; the calling thread counts as the user-interface thread.
    void wire(const CSlotContext& context, const CSlotSinks& shared);
    // [ui] Slot n's waveform display, its "loaded" LED, the slot button ring.
    void setDisplay(int n, CListener* display);
    void setLed(int n, CListener* led);
    void setButtonRing(CListener* ring) { buttonRing = ring; }
    // [ui] Shows (true) or hides slot n's display window; run from idle().
    void setDisplayWindows(std::function<void(int n, bool visible)> f) { displayWindows = std::move(f); }
    // [ui] The sequencer's loop reference, kept pointed at the current slot.
    void setSequencerLoop(std::atomic<CSampleSlot*>* reference);

    int rows() const { return rowCount; }
    int columns() const { return columnCount; }
    int slotCount() const { return rowCount * columnCount; }
    // Slot n is row n mod rows, column n div rows.
    CSampleSlot& slot(int n) { return grid[std::size_t(n)]; }
    CSampleSlot& slotAt(int row, int column) { return slot(row + column * rowCount); }
    CSampleSlot& previewSlot() { return preview; }
    int currentRow() const { return curRow.load(std::memory_order_relaxed); }
    int currentColumn() const { return curColumn.load(std::memory_order_relaxed); }
    int currentIndex() const { return currentRow() + currentColumn() * rowCount; }
    // [any]
    CSampleSlot* currentSlot() { return &slot(currentIndex()); }
    CListener* currentDisplay() const { return displays[std::size_t(currentIndex())]; }
    bool previewActive() const { return previewOn.load(std::memory_order_relaxed); }
    float gain(int n) const { return gains[std::size_t(n)].load(std::memory_order_relaxed); }
    CSampleSlot* sequencerLoop() const { return seqLoop.load(std::memory_order_relaxed); }

    // [any] The engine re-aligns the loops at the next block.
    void requestReposition() { reposition.store(true, std::memory_order_relaxed); }
    bool repositionRequested() const { return reposition.load(std::memory_order_relaxed); }
    void clearRepositionRequest() { reposition.store(false, std::memory_order_relaxed); }

    // [audio] Loaded slots with a gain, row by row, at most capacity of them.
    int collectActive(CSampleSlot** loops, float* gainsOut, int capacity);

    // CLoopPreview: [ui]
    void previewFile(const std::string& path) override;
    void endPreview() override;
    // [ui] A file dropped on the panel for slot n: loaded as the load dialog
    // loads its choice (its messages, tempo detection, the audio hold), except
    // that a file that fails leaves the slot's loop as it was. False when the
    // load may not run now (not the user-interface thread, inside a block) or
    // the file failed.
    bool loadDropped(int n, const std::string& path);
    // [ui] Editor idle: pending display changes, info text and load dialog.
    void idle();
    // [ui] The editor has just made the display windows (all hidden): the
    // current slot's display is shown and its info text written.
    void windowsCreated();

    float input(int n, float v) override;

    // CStoredItem
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    void morphStep() override;
    void morphEnd() override;
    std::int32_t recordSize() override { return programOnly ? 0 : kSnapshotBytes; }
    void writeRecord(CRecordWriter& out) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;
    // [ui] The chunk call in progress concerns one program only.
    void setProgramOnly(bool on) { programOnly = on; }

    // [ui] The bank's own part of the bank state: every slot's record and
    // the selection.
    std::int32_t stateSize() const { return slotCount() * CSampleSlot::kRecordSize + kSnapshotBytes; }
    void writeState(CRecordWriter& out);
    void readState(CRecordReader& in);
    // [ui] Walks the section without changing anything.
    bool checkState(CRecordReader& in) const { return in.skip(std::size_t(stateSize())); }

private:
    enum Visibility : int { kUnchanged = 0, kShow = 1, kHide = 2 };

    void select(float v);
    void loadCurrent();
    // After slot n's load dialog: its LED, its gain when current, re-alignment.
    void loaded(int n);
    void propagateTempo();
    void pointSequencer(CSampleSlot* s);
    void setRing(float v);
    float ringValue(int column, int row) const;
    void requestVisibility(int n, Visibility v);
    bool onUiThread() const;
    bool mayOpenDialog() const;
    bool stateOperation() const;
    void setLedFor(int n);
    void writeSelection(const CBankSnapshot& s, CRecordWriter& out) const;

    int rowCount;
    int columnCount;
    std::array<CSampleSlot, kMaxGrid * kMaxGrid> grid;
    std::array<CListener*, kMaxGrid * kMaxGrid> displays{};
    std::array<CListener*, kMaxGrid * kMaxGrid> leds{};
    std::array<std::atomic<float>, kMaxGrid * kMaxGrid> gains{};
    std::array<std::atomic<float>, kMaxGrid * kMaxGrid> gainSteps{};
    std::array<std::atomic<int>, kMaxGrid * kMaxGrid> pendingVisibility{};
    CSampleSlot preview;
    CListener* buttonRing = nullptr;
    std::function<void(int, bool)> displayWindows;
    std::atomic<std::atomic<CSampleSlot*>*> externalLoop{nullptr};
    std::atomic<CSampleSlot*> seqLoop{nullptr};
    CSlotContext context;

    std::atomic<int> curRow{0};
    std::atomic<int> curColumn{0};
    std::atomic<bool> reposition{false};
    std::atomic<bool> applying{false};
    std::atomic<bool> previewOn{false};
    std::atomic<bool> pendingInfoText{false};
    std::atomic<int> pendingLoad{-1};
    std::atomic<std::thread::id> uiThread;
    bool programOnly = false;
    CSnapshotSlot<CBankSnapshot> snapshot{CSnapshotSlot<CBankSnapshot>::kFresh};
    CBankSnapshot saved;
};
