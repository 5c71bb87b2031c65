#pragma once

#include "base/record_io.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_pool.h"
#include "controls/roles/stored_item.h"
#include "patterns/store_gate.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the grid window gives the store: its timers and its repaint.
class CPatternGridHost {
public:
    enum Timer { kHoldTimer = 1, kLedTimer = 2 };

    virtual ~CPatternGridHost() = default;
    virtual void startTimer(int id, std::uint32_t ms) = 0;
    virtual void stopTimer(int id) = 0;
    virtual void invalidate() = 0;
};

// Twenty-five patterns of every registered stored item: store, recall,
// morph, and the pattern part of the saved state.
//
// Store, recall, selection and the state walks replace snapshots, so they
// never overlap: the user-interface side enters the store's gate and waits
// for it, the audio side enters only a free store and otherwise leaves its
// selection to the next control tick (or the editor idle when the host has
// stopped processing). Snapshots come from CSnapshotPool, filled ahead for
// every cell, so a recall on the audio thread neither locks nor allocates.
class CPatternStore : public CListener {
public:
    static constexpr int kMaxGrid = 10;
    static constexpr int kMaxCells = kMaxGrid * kMaxGrid;
    static constexpr int kColumns = 5;
    static constexpr int kRows = 5;
    static constexpr int kCellPitch = 15;
    static constexpr int kOriginX = 242;
    static constexpr int kOriginY = 66;
    static constexpr int kTicksPerMorphStep = 5;
    static constexpr std::int32_t kDefaultMorphDuration = 20;
    // A duration of 0 would divide every glide by zero; the upper end keeps
    // the tick count in range.
    static constexpr std::int32_t kMinMorphDuration = 1;
    static constexpr std::int32_t kMaxMorphDuration = 100000;
    static constexpr std::uint32_t kHoldMs = 800;
    static constexpr std::uint32_t kLedMs = 500;
    static constexpr std::uint32_t kStalledHostMs = 2000;
    static constexpr std::int32_t kPatternParameter = 50;

    using Clock = std::function<std::uint32_t()>;
    using Reporter = std::function<void(std::int32_t index, float value)>;

    CPatternStore();
    ~CPatternStore() override;
    CPatternStore(const CPatternStore&) = delete;
    CPatternStore& operator=(const CPatternStore&) = delete;

    // [ui] Wiring: items in the order the saved state lists them.
    void addItem(CStoredItem* item);
    // [ui] Grid geometry (capped at 10 x 10) and the store LED.
    void create(int gridColumns, int gridRows, CListener* led, int bitmapWidth = kCellPitch - 1,
                int bitmapHeight = kCellPitch - 1);
    // [ui] Where the host report of parameter 50 goes.
    void setReporter(Reporter r) { reporter = std::move(r); }
    // [ui] The grid window's timers and repaint (null: none).
    void setGridHost(CPatternGridHost* h) { gridHost = h; }
    // [ui] Tests drive time themselves.
    void setClock(Clock c) { clock = std::move(c); }

    // [ui]
    void storeCurrent();
    // [ui]
    void recall();
    // [any] Host parameter 50 and program change.
    void selectPattern(int n);
    // [ui]
    void setMorphDuration(std::int32_t d);
    void setMorphEnabled(bool on);
    void setAutoStore(bool on) { autoStore.store(on, std::memory_order_relaxed); }
    // [audio] Once per control tick.
    void tick();
    // [ui] Editor idle.
    void idle();
    // [ui]
    void endMorph();
    // [audio] endMorph without waiting: done now when the store is free,
    // else at the next tick.
    void requestEndMorph();
    // [ui]
    void clearAll();

    // [ui] Grid gestures: a press at window pixel (px, py); false outside
    // every cell.
    bool pressAt(int px, int py);
    void pressCell(int x, int y);
    void release();
    void holdTimerElapsed();
    void ledTimerElapsed();

    // [ui] The pattern part of the saved state (byte layout of the bank and
    // program forms), appended to out in one walk; false when an item wrote
    // another amount than its record size. checkState walks a blob without
    // changing anything.
    bool saveState(std::vector<std::uint8_t>& out, bool programOnly);
    std::int32_t stateSize(bool programOnly);
    void writeState(CRecordWriter& out, bool programOnly);
    bool checkState(CRecordReader& in, bool programOnly);
    void readState(CRecordReader& in, bool programOnly);

    // [ui] Holds the store for a whole state transfer; the audio side's
    // selections wait for the next tick meanwhile.
    CStoreGate::CHold exclusive();
    // [any] Holds the store only when it is free; never waits.
    CStoreGate::CHold tryExclusive() { return gate.tryEnter(); }

    // [any]
    int columns() const { return gridColumns; }
    int rows() const { return gridRows; }
    int cellCount() const { return gridColumns * gridRows; }
    int currentX() const { return curX.load(std::memory_order_relaxed); }
    int currentY() const { return curY.load(std::memory_order_relaxed); }
    int previousX() const { return prevX; }
    int previousY() const { return prevY; }
    int currentPattern() const { return currentY() * gridColumns + currentX(); }
    bool restored() const { return restoredFlag.load(std::memory_order_relaxed); }
    bool pressPending() const { return pending; }
    bool morphEnabled() const { return morphOn.load(std::memory_order_relaxed); }
    std::int32_t morphDuration() const { return duration.load(std::memory_order_relaxed); }
    bool autoStoreEnabled() const { return autoStore.load(std::memory_order_relaxed); }
    std::int32_t morphTicksLeft() const { return ticksLeft.load(std::memory_order_relaxed); }
    int itemCount() const { return int(items.size()); }
    CStoredItem* item(int i) const { return items[std::size_t(i)].item; }
    bool hasPattern(int x, int y, int itemIndex) const;
    // [ui] The stored pattern of an item (nullptr: never stored), under the
    // store's hold.
    const CSnapshot* pattern(int x, int y, int itemIndex) const {
        return items[std::size_t(itemIndex)].cells[std::size_t(cellIndex(x, y))];
    }
    const std::string& name(int x, int y) const { return names[std::size_t(cellIndex(x, y))]; }
    void setName(int x, int y, std::string n) { names[std::size_t(cellIndex(x, y))] = std::move(n); }
    int originX() const { return kOriginX; }
    int originY() const { return kOriginY; }
    int width() const { return gridColumns * kCellPitch; }
    int height() const { return gridRows * kCellPitch; }

private:
    struct Entry {
        CStoredItem* item;
        std::array<CSnapshot*, kMaxCells> cells;
        // The pool's size class of the item's snapshots; -1 when it has none.
        int snapshotClass;
    };

    static int cellIndex(int x, int y) { return x * kMaxGrid + y; }
    int currentCell() const { return cellIndex(currentX(), currentY()); }
    std::uint32_t now() const;
    void setCurrent(int x, int y);
    // Every item gets its stored patterns back to free.
    void releaseCells();
    // Fills the snapshot pool for every recall the audio side may still
    // make before the user-interface side comes back.
    void prepareSnapshots();
    void storeCurrentLocked();
    void recallLocked();
    bool selectLocked(int n);
    void endMorphLocked();
    void runPendingSelection();
    void flashLed();
    void invalidate();
    void startTimer(int id, std::uint32_t ms);
    void stopTimer(int id);

    CStoreGate gate;
    // Blocks promised by the snapshot pool for this store, by size class.
    std::array<std::size_t, CSnapshotPool::kClasses> promised{};
    std::vector<Entry> items;
    std::array<std::string, kMaxCells> names;
    int gridColumns = kColumns;
    int gridRows = kRows;
    int cellWidth = kCellPitch - 1;
    int cellHeight = kCellPitch - 1;
    std::atomic<int> curX{0};
    std::atomic<int> curY{0};
    int prevX = 0;
    int prevY = 0;
    bool pending = false;
    CListener* storeLed = nullptr;
    CPatternGridHost* gridHost = nullptr;
    Reporter reporter;
    Clock clock;
    std::atomic<bool> autoStore{true};
    std::atomic<bool> morphOn{true};
    std::atomic<std::int32_t> duration{kDefaultMorphDuration};
    std::atomic<std::int32_t> ticksLeft{0};
    std::atomic<std::uint32_t> lastTickTime{0};
    std::atomic<bool> restoredFlag{false};
    // A selection the audio side could not carry out at once; -1 for none.
    std::atomic<int> pendingSelection{-1};
    std::atomic<bool> pendingEnd{false};
};
