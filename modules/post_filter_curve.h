#pragma once

#include "base/random.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "controls/roles/value_holder.h"
#include "modules/relaxed.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// One point of the post-filter curve: value before scaling, position along
// the loop, and its increments while a pattern morph runs.
struct CCurvePoint {
    float y = 0.5f;
    float x = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

// The points of a stored curve in room of their own: copying a snapshot on
// the audio thread (a pattern recall) allocates nothing.
class CCurvePointList {
public:
    static constexpr std::size_t kCapacity = 512;

    std::size_t size() const { return n; }
    const CCurvePoint& operator[](std::size_t i) const { return items[i]; }
    const CCurvePoint& back() const { return items[n - 1]; }
    CCurvePoint* begin() { return items.data(); }
    CCurvePoint* end() { return items.data() + n; }
    // Keeps the first kCapacity points of [first, last).
    template <class It> void assign(It first, It last) {
        n = 0;
        for (; first != last && n < kCapacity; ++first) items[n++] = *first;
    }

private:
    std::array<CCurvePoint, kCapacity> items{{{0.5f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}}};
    std::size_t n = 2;
};

// A pattern's copy of the curve.
struct CCurveSnapshot : CSnapshot {
    CCurvePointList points;
    float scale = 1.0f;
    float offset = 0.0f;
};

// The cutoff curve of the post filter over the run of the loop: a list of
// points sorted by position, the first at 0 and the last at 1, with a scale
// and an offset. The user-interface thread edits it while the audio thread
// evaluates it; every change holds a small lock, which the audio thread only
// tries: evaluation sends its last value, and morph steps and pattern
// recalls it could not make are handed over to the next holder.
class CPostFilterCurve : public CValueHolder, public CListener, public CLinkSet, public CStoredItem {
public:
    enum Input {
        kEvaluate = 1,
        kScaleUp = 2,
        kScaleDown = 3,
        kOffsetUp = 4,
        kOffsetDown = 5,
        kRandomize = 6
    };
    // A user list holds at most this many points; a morph merges two.
    static constexpr int kMaxPoints = int(CCurvePointList::kCapacity);
    static constexpr int kMergedCapacity = 2 * kMaxPoints;
    static constexpr float kMinScale = 0.1f, kMaxScale = 2.0f;
    static constexpr float kMinOffset = -0.5f, kMaxOffset = 0.5f;

    explicit CPostFilterCurve(CRandom* random);
    CPostFilterCurve(const CPostFilterCurve&) = delete;
    CPostFilterCurve& operator=(const CPostFilterCurve&) = delete;

    // [any] Input 1 is the audio thread's evaluate; 2 to 6 come from the panel.
    float input(int n, float v) override;

    // [ui] Editing, as the window's gestures use it. insertPoint selects the
    // new point and answers its index (-1 when the list is full).
    int insertPoint(float x, float y);
    void deleteSelected();
    void selectPoint(int index);
    // [ui] Drags a point; the end points keep their positions.
    void movePoint(int index, float x, float y);
    void reset();

    // [ui] A copy of the list as it stands now.
    std::vector<CCurvePoint> points();
    int pointCount();
    int selected();
    float scale();
    float offset();
    bool morphing();
    // [ui] True once after every change the window should show.
    bool takeDirty() { return dirty.exchange(false, std::memory_order_relaxed); }

    // [any] The curve at run fraction p, scaled, offset and limited to 0..1.
    float valueAt(float p);

    // CStoredItem
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    void morphStep() override;
    void morphEnd() override;
    std::int32_t recordSize() override;
    void writeRecord(CRecordWriter& out) override;
    std::int32_t recordSizeOf(const CSnapshot* s) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;
    bool checkRecord(CRecordReader& in) override;

private:
    class CLock;
    bool tryLock();
    void lock();
    void unlock();

    void settleLocked();
    void resetLocked();
    int insertLocked(float x, float y);
    void morphEndLocked();
    void stepLocked(int steps);
    float curveLocked(const CCurvePoint* list, int n, float p) const;
    void adoptLocked(const CCurveSnapshot& s);

    std::atomic<bool> busy{false};
    CRandom* random;
    std::array<CCurvePoint, kMergedCapacity> list{};
    int count = 0;
    int selectedIndex = 0;
    float curScale = 1.0f;
    float curOffset = 0.0f;
    std::array<CCurvePoint, kMaxPoints> target{};
    int targetCount = 0;
    float targetScale = 1.0f;
    float targetOffset = 0.0f;
    bool morphRunning = false;
    float scaleStep = 0.0f;
    float offsetStep = 0.0f;
    // Morph work the audio thread could not do while the list was held.
    std::atomic<int> missedSteps{0};
    std::atomic<bool> missedEnd{false};
    // A recall the audio thread made while the list was held: the curve it
    // adopted, with the morph settings of that moment.
    struct CHandedOver {
        CCurveSnapshot curve;
        bool morph = true;
        std::int32_t steps = kDefaultMorphSteps;
    };
    // Three copies, so that the recalling side and the holder that takes
    // the latest recall over never touch the same one (recalls come one at
    // a time, under the pattern store's gate; takers hold the list).
    std::array<CHandedOver, 3> handedOver{};
    int handOverBack = 0;
    int handOverFront = 1;
    static constexpr int kFresh = 4;
    std::atomic<int> handOverMiddle{2};
    void handOver(const CCurveSnapshot& s);
    const CHandedOver* takeHandedOver();
    void applyLocked(const CCurveSnapshot& s, bool morph, std::int32_t morphStepCount);
    std::atomic<bool> dirty{true};
    CSnapshotSlot<CCurveSnapshot> snapshot{CSnapshotSlot<CCurveSnapshot>::kFresh};
};
