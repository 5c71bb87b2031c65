/*
 * Evaluates a curve of straight segments between sorted points, and lets one thread edit it while
 * another reads it. Methods that touch the list take the busy flag, work through the Locked
 * methods and let go again. Callers that may not wait leave their work in missedSteps, missedEnd
 * or the handedOver slots, and settleLocked catches it up for the next holder. A recall with
 * morphing on replaces the list by a merge of the current and the target curve, which stepLocked
 * moves and morphEndLocked swaps for the target.
 */
#include "modules/post_filter_curve.h"

#include "controls/roles/audio_thread.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {
constexpr float kScaleStep = 0.02f;
constexpr float kOffsetStep = 0.01f;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

// Holds the list for a user-interface change.
class CPostFilterCurve::CLock {
public:
    // The flag is not recursive: a holder that calls a public method which locks again would spin
    // for ever. Code under a CLock must stick to the Locked methods.
    explicit CLock(CPostFilterCurve& c) : curve(c) { curve.lock(); }
    ~CLock() { curve.unlock(); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CPostFilterCurve& curve;
};

// No other thread can know the object yet, so resetLocked runs without the flag. The 0.5 is what
// the flat reset curve gives, ready for an evaluate that finds the list held.
CPostFilterCurve::CPostFilterCurve(CRandom* generator) : random(generator) {
    resetLocked();
    value.store(0.5f, std::memory_order_relaxed);
}

bool CPostFilterCurve::tryLock() {
    // exchange answers the old state, so false means the flag is now ours. Its acquire pairs with
    // the release in unlock, which makes the last holder's edits visible here.
    return !busy.exchange(true, std::memory_order_acquire);
}

void CPostFilterCurve::lock() {
    // Whoever holds the list holds it for a few microseconds.
    for (int spins = 0; !tryLock(); ++spins) {
        if (spins > 64) std::this_thread::yield();
    }
    // Because of this, even a plain read such as points or scale may change the list first, and
    // then sees it with the left work done.
    settleLocked();
}

void CPostFilterCurve::unlock() {
    busy.store(false, std::memory_order_release);
}

// Morph work that the audio thread had to leave is caught up first: a
// recall before the steps that followed it.
void CPostFilterCurve::settleLocked() {
    if (const CHandedOver* h = takeHandedOver()) applyLocked(h->curve, h->morph, h->steps);
    // exchange reads and clears in one go, so a step that morphStep counts meanwhile is kept for
    // the next holder.
    const int steps = missedSteps.exchange(0, std::memory_order_relaxed);
    if (steps > 0) stepLocked(steps);
    if (missedEnd.exchange(false, std::memory_order_relaxed)) morphEndLocked();
}

// Leaves the morph fields alone, so a running morph must have been ended before. Otherwise the
// next morphEndLocked would put the old target over the reset curve.
void CPostFilterCurve::resetLocked() {
    list[0] = {0.5f, 0.0f, 0.0f, 0.0f};
    list[1] = {0.5f, 1.0f, 0.0f, 0.0f};
    count = 2;
    curScale = 1.0f;
    curOffset = 0.0f;
    selectedIndex = 0;
    dirty.store(true, std::memory_order_relaxed);
}

int CPostFilterCurve::insertLocked(float x, float y) {
    if (count >= kMaxPoints) return -1;
    // Every new point lands between the two end points.
    if (!(x < 1.0f)) x = 0.999f;
    if (!(x >= 0.0f)) x = 0.001f;
    // The search passes equal positions and stops at the last point: with points at 0, 0.5 and 1,
    // a new 0.5 gets index 2, behind its twin and before the end.
    int at = 1;
    while (at < count - 1 && list[std::size_t(at)].x <= x) ++at;
    for (int i = count; i > at; --i) list[std::size_t(i)] = list[std::size_t(i - 1)];
    list[std::size_t(at)] = {y, x, 0.0f, 0.0f};
    ++count;
    dirty.store(true, std::memory_order_relaxed);
    return at;
}

// Finds the first point beyond p, or the last point if there is none, and reads the line leading
// to it. From value 0.2 at 0.25 to 0.8 at 0.75, p = 0.5 gives 0.2 + 0.25 / 0.5 * 0.6 = 0.5. Needs
// at least two sorted points.
float CPostFilterCurve::curveLocked(const CCurvePoint* pts, int n, float p) const {
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    int b = 1;
    while (b < n - 1 && !(pts[b].x > p)) ++b;
    const CCurvePoint& a = pts[b - 1];
    const CCurvePoint& e = pts[b];
    const float span = e.x - a.x;
    // Two points at one position (a point dragged onto another) have no slope.
    if (!(span > 0.0f)) return e.y;
    return a.y + (p - a.x) / span * (e.y - a.y);
}

float CPostFilterCurve::valueAt(float p) {
    CLock held(*this);
    const float v = curOffset + curScale * curveLocked(list.data(), count, p);
    return std::clamp(finiteOr(v, 0.0f), 0.0f, 1.0f);
}

float CPostFilterCurve::input(int n, float v) {
    if (n == kEvaluate) {
        // The audio thread never waits for the list: while the user-interface
        // thread holds it, the last value goes out again.
        float out = value.load(std::memory_order_relaxed);
        if (tryLock()) {
            settleLocked();
            const float y = curveLocked(list.data(), count, v);
            out = std::clamp(finiteOr(curOffset + curScale * y, 0.0f), 0.0f, 1.0f);
            unlock();
        }
        value.store(out, std::memory_order_relaxed);
        // Sent after unlock, so a listener that asks this curve for a value does not wait on a
        // flag its own thread holds.
        send(1, out);
        return 0.0f;
    }
    if (n < kScaleUp || n > kRandomize) return 0.0f;
    CLock held(*this);
    // An edit of the merged list would be lost when morphEndLocked later copies the target over
    // it, so the morph ends before the edit.
    morphEndLocked();
    switch (n) {
    case kScaleUp:
        curScale = std::min(curScale + kScaleStep, kMaxScale);
        break;
    case kScaleDown:
        curScale = std::max(curScale - kScaleStep, kMinScale);
        break;
    case kOffsetUp:
        curOffset = std::min(curOffset + kOffsetStep, kMaxOffset);
        break;
    case kOffsetDown:
        curOffset = std::max(curOffset - kOffsetStep, kMinOffset);
        break;
    case kRandomize: {
        resetLocked();
        // A draw of 0 gives 2 inner points and a draw of kMax gives 16 + 2 = 18, besides the two
        // ends.
        const int extra = int(16.0f * float(random->next()) / float(CRandom::kMax)) + 2;
        for (int i = 0; i < extra; ++i) {
            const int r1 = random->next();
            const int r2 = random->next();
            insertLocked(float(r1) / float(CRandom::kMax) * 0.99f, float(r2) / float(CRandom::kMax) * 0.99f);
        }
        break;
    }
    default:
        break;
    }
    dirty.store(true, std::memory_order_relaxed);
    return 0.0f;
}

int CPostFilterCurve::insertPoint(float x, float y) {
    CLock held(*this);
    morphEndLocked();
    const int at = insertLocked(x, y);
    if (at >= 0) selectedIndex = at;
    return at;
}

void CPostFilterCurve::deleteSelected() {
    CLock held(*this);
    morphEndLocked();
    const int s = selectedIndex;
    if (s <= 0 || s >= count - 1) return;
    for (int i = s; i < count - 1; ++i) list[std::size_t(i)] = list[std::size_t(i + 1)];
    --count;
    // The point before takes the selection: deleting index 2 of 5 pulls 3 and 4 down one place and
    // selects 1. Once 0 is selected, further deletes do nothing.
    selectedIndex = s - 1;
    dirty.store(true, std::memory_order_relaxed);
}

void CPostFilterCurve::selectPoint(int index) {
    CLock held(*this);
    selectedIndex = index >= 0 && index < count ? index : -1;
}

void CPostFilterCurve::movePoint(int index, float x, float y) {
    CLock held(*this);
    morphEndLocked();
    if (index < 0 || index >= count) return;
    x = std::clamp(finiteOr(x, 0.0f), 0.0f, 1.0f);
    CCurvePoint moved = list[std::size_t(index)];
    moved.y = finiteOr(y, moved.y);
    if (index == 0 || index == count - 1) {
        list[std::size_t(index)].y = moved.y;
        dirty.store(true, std::memory_order_relaxed);
        return;
    }
    moved.x = x;
    // Out of the list, then back in front of the first point further on.
    for (int i = index; i < count - 1; ++i) list[std::size_t(i)] = list[std::size_t(i + 1)];
    --count;
    // Moving index 1 of the positions 0, 0.2, 0.5, 1 to 0.8 leaves 0, 0.5, 1 here; at stops at 2
    // and the list becomes 0, 0.5, 0.8, 1. The bounds keep the point between the ends even at x =
    // 0 or 1.
    int at = 1;
    while (at < count - 1 && list[std::size_t(at)].x <= x) ++at;
    for (int i = count; i > at; --i) list[std::size_t(i)] = list[std::size_t(i - 1)];
    list[std::size_t(at)] = moved;
    ++count;
    if (selectedIndex == index) selectedIndex = at;
    dirty.store(true, std::memory_order_relaxed);
}

void CPostFilterCurve::reset() {
    CLock held(*this);
    morphEndLocked();
    resetLocked();
}

std::vector<CCurvePoint> CPostFilterCurve::points() {
    // Sized for a merge, since a running morph can hold more than kMaxPoints. Copying to the stack
    // first keeps the vector's allocation out of the locked part.
    std::array<CCurvePoint, kMergedCapacity> copy;
    int n;
    {
        CLock held(*this);
        n = count;
        std::copy(list.begin(), list.begin() + n, copy.begin());
    }
    return {copy.begin(), copy.begin() + n};
}

int CPostFilterCurve::pointCount() {
    CLock held(*this);
    return count;
}
int CPostFilterCurve::selected() {
    CLock held(*this);
    return selectedIndex;
}
float CPostFilterCurve::scale() {
    CLock held(*this);
    return curScale;
}
float CPostFilterCurve::offset() {
    CLock held(*this);
    return curOffset;
}
bool CPostFilterCurve::morphing() {
    CLock held(*this);
    return morphRunning;
}

void CPostFilterCurve::adoptLocked(const CCurveSnapshot& s) {
    const int n = std::clamp(int(s.points.size()), 2, kMaxPoints);
    if (s.points.size() < 2) {
        resetLocked();
        return;
    }
    for (int i = 0; i < n - 1; ++i) list[std::size_t(i)] = s.points[std::size_t(i)];
    list[std::size_t(n - 1)] = s.points.back();
    for (int i = 0; i < n; ++i) list[std::size_t(i)].dx = list[std::size_t(i)].dy = 0.0f;
    count = n;
    curScale = s.scale;
    curOffset = s.offset;
    if (selectedIndex >= count) selectedIndex = -1;
    dirty.store(true, std::memory_order_relaxed);
}

// Publishes a recall by swapping slot numbers. At the start back is 0 and middle is 2: the recall
// goes into slot 0, middle becomes 0 | 4 and slot 2 is the next back. A second recall before
// anyone takes the first fills slot 2 and gets slot 0 back, so the latest wins.
void CPostFilterCurve::handOver(const CCurveSnapshot& s) {
    CHandedOver& h = handedOver[std::size_t(handOverBack)];
    h.curve.points = s.points;
    h.curve.scale = s.scale;
    h.curve.offset = s.offset;
    h.morph = morphEnabled;
    h.steps = morphSteps;
    // Steps and ends missed before it are overtaken: the recall ends any morph.
    missedSteps.store(0, std::memory_order_relaxed);
    // Both are cleared before the slot is published. Cleared afterwards, a holder could take the
    // new recall and still run the old steps on it.
    missedEnd.store(false, std::memory_order_relaxed);
    handOverBack = handOverMiddle.exchange(handOverBack | kFresh, std::memory_order_acq_rel) & 3;
}

const CPostFilterCurve::CHandedOver* CPostFilterCurve::takeHandedOver() {
    // Without this test a holder would swap an old slot back in and apply its recall again.
    if ((handOverMiddle.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    handOverFront = handOverMiddle.exchange(handOverFront, std::memory_order_acq_rel) & 3;
    return &handedOver[std::size_t(handOverFront)];
}

void CPostFilterCurve::apply(CSnapshot* s) {
    const CCurveSnapshot* snap = &snapshot.adopt(s);
    if (CAudioThread::current()) {
        // The audio thread never waits for the list: the next holder
        // (the next control tick at the latest) takes the recall over.
        if (!tryLock()) {
            handOver(*snap);
            return;
        }
        // tryLock does not settle as lock does. A recall still waiting in a slot has to go first,
        // or it would later replace this newer one.
        settleLocked();
    } else {
        lock();
    }
    applyLocked(*snap, morphEnabled, morphSteps);
    unlock();
}

// Jumps to the snapshot, or starts a morph towards it. Ending an earlier morph first brings the
// list back to at most kMaxPoints, so the merge fits: 510 inner points, 511 of the target and the
// two ends make 1023 of 1024.
void CPostFilterCurve::applyLocked(const CCurveSnapshot& s, bool morph, std::int32_t morphStepCount) {
    const CCurveSnapshot* snap = &s;
    morphEndLocked();
    if (!morph || snap->points.size() < 2) {
        adoptLocked(*snap);
        return;
    }
    // The target is set aside; the list becomes the merge of both curves,
    // every point walking from the current curve to the target.
    targetCount = std::min(int(snap->points.size()), kMaxPoints);
    for (int i = 0; i < targetCount - 1; ++i) target[std::size_t(i)] = snap->points[std::size_t(i)];
    target[std::size_t(targetCount - 1)] = snap->points.back();
    targetScale = snap->scale;
    targetOffset = snap->offset;
    const float steps = float(std::max<std::int32_t>(morphStepCount, 1));

    struct Entry {
        CCurvePoint p;
        int order;
    };
    std::array<Entry, kMergedCapacity> merged;
    int m = 0;
    // Copied now, because the merge later writes over the list, possibly including the slot of the
    // last point.
    const CCurvePoint first = list[0];
    const CCurvePoint last = list[std::size_t(count - 1)];
    for (int i = 1; i < count - 1; ++i) merged[std::size_t(m++)] = {list[std::size_t(i)], i};
    for (int i = 0; i < targetCount - 1 && m < kMergedCapacity - 2; ++i) {
        const CCurvePoint& t = target[std::size_t(i)];
        // An order from count upwards marks a point of the target, and its dy carries the target
        // value until the next loop turns it into an increment. From 0.2 to 0.6 in 4 steps that is
        // 0.1 a step.
        merged[std::size_t(m++)] = {{curveLocked(list.data(), count, t.x), t.x, 0.0f, t.y}, count + i};
    }
    for (int i = 0; i < m; ++i) {
        CCurvePoint& p = merged[std::size_t(i)].p;
        // Current points walk to the target curve; target points from the current one.
        if (merged[std::size_t(i)].order < count)
            p.dy = (curveLocked(target.data(), targetCount, p.x) - p.y) / steps;
        else
            p.dy = (p.dy - p.y) / steps;
        p.dx = 0.0f;
    }
    // At equal positions the lower order comes first, so the current point survives when the next
    // loop drops its twin. Its dy already leads to the target curve at that place.
    std::sort(merged.begin(), merged.begin() + m, [](const Entry& a, const Entry& b) {
        return a.p.x < b.p.x || (a.p.x == b.p.x && a.order < b.order);
    });
    list[0] = first;
    list[0].dy = (curveLocked(target.data(), targetCount, first.x) - first.y) / steps;
    list[0].dx = 0.0f;
    int n = 1;
    for (int i = 0; i < m; ++i) {
        const CCurvePoint& p = merged[std::size_t(i)].p;
        if (p.x == list[std::size_t(n - 1)].x) continue;
        list[std::size_t(n++)] = p;
    }
    list[std::size_t(n)] = last;
    list[std::size_t(n)].dy = (curveLocked(target.data(), targetCount, last.x) - last.y) / steps;
    list[std::size_t(n)].dx = 0.0f;
    count = n + 1;
    selectedIndex = -1;
    scaleStep = (targetScale - curScale) / steps;
    offsetStep = (targetOffset - curOffset) / steps;
    morphRunning = true;
    dirty.store(true, std::memory_order_relaxed);
}

// Nothing here counts steps down or stops at the target. The walk lasts until morphEndLocked,
// which also removes the rounding error of the repeated additions.
void CPostFilterCurve::stepLocked(int steps) {
    if (!morphRunning) return;
    for (int s = 0; s < steps; ++s) {
        for (int i = 0; i < count; ++i) list[std::size_t(i)].y += list[std::size_t(i)].dy;
        curScale += scaleStep;
        curOffset += offsetStep;
    }
    dirty.store(true, std::memory_order_relaxed);
}

void CPostFilterCurve::morphStep() {
    if (!tryLock()) {
        missedSteps.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    settleLocked();
    stepLocked(1);
    unlock();
}

void CPostFilterCurve::morphEndLocked() {
    if (!morphRunning) return;
    for (int i = 0; i < targetCount; ++i) {
        list[std::size_t(i)] = target[std::size_t(i)];
        list[std::size_t(i)].dx = list[std::size_t(i)].dy = 0.0f;
    }
    count = targetCount;
    curScale = targetScale;
    curOffset = targetOffset;
    morphRunning = false;
    dirty.store(true, std::memory_order_relaxed);
}

void CPostFilterCurve::morphEnd() {
    if (!tryLock()) {
        missedEnd.store(true, std::memory_order_relaxed);
        return;
    }
    settleLocked();
    morphEndLocked();
    unlock();
}

CSnapshot* CPostFilterCurve::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CPostFilterCurve::capture() {
    CCurveSnapshot* current = &snapshot.current();
    std::array<CCurvePoint, kMergedCapacity> copy;
    int n;
    float sc, off;
    {
        // On the audio thread (a pattern recall) the list may be held: the
        // snapshot stays as the last recall or capture left it, which is
        // what a recall captures it for (it frees it, or keeps the defaults
        // it has just adopted).
        if (CAudioThread::current()) {
            if (!tryLock()) return current;
            settleLocked();
        } else {
            lock();
        }
        // During a morph the target is captured, so a snapshot taken half way holds the curve
        // being walked to.
        const bool m = morphRunning;
        const CCurvePoint* from = m ? target.data() : list.data();
        n = m ? targetCount : count;
        std::copy(from, from + n, copy.begin());
        sc = m ? targetScale : curScale;
        off = m ? targetOffset : curOffset;
        unlock();
    }
    current->points.assign(copy.begin(), copy.begin() + n);
    for (auto& p : current->points) p.dx = p.dy = 0.0f;
    current->scale = sc;
    current->offset = off;
    return current;
}

void CPostFilterCurve::release(CSnapshot* s) {
    snapshot.release(s);
}

std::int32_t CPostFilterCurve::recordSize() {
    CLock held(*this);
    // 4 bytes of point count, 8 for each point and 8 for scale and offset: two points take 28.
    return 8 * std::int32_t(morphRunning ? targetCount : count) + 12;
}

void CPostFilterCurve::writeRecord(CRecordWriter& out) {
    CLock held(*this);
    const bool m = morphRunning;
    const CCurvePoint* from = m ? target.data() : list.data();
    const int n = m ? targetCount : count;
    out.i32(n);
    for (int i = 0; i < n; ++i) {
        out.f32(from[i].y);
        out.f32(from[i].x);
    }
    out.f32(m ? targetScale : curScale);
    out.f32(m ? targetOffset : curOffset);
}

// What adoptLocked makes of a snapshot: fewer than two points is the
// reset curve. The snapshot is the store's, so the list is not held.
std::int32_t CPostFilterCurve::recordSizeOf(const CSnapshot* s) {
    const CCurveSnapshot* own = snapshot.as(s);
    const int n = own && own->points.size() >= 2 ? std::min(int(own->points.size()), kMaxPoints) : 2;
    return 8 * std::int32_t(n) + 12;
}

void CPostFilterCurve::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    const CCurveSnapshot* own = snapshot.as(s);
    if (own == nullptr || own->points.size() < 2) {
        const CCurveSnapshot fresh;
        out.i32(2);
        for (std::size_t i = 0; i < 2; ++i) {
            out.f32(fresh.points[i].y);
            out.f32(fresh.points[i].x);
        }
        out.f32(1.0f);
        out.f32(0.0f);
        return;
    }
    const int n = std::min(int(own->points.size()), kMaxPoints);
    out.i32(n);
    for (int i = 0; i < n; ++i) {
        const CCurvePoint& p = i == n - 1 ? own->points.back() : own->points[std::size_t(i)];
        out.f32(p.y);
        out.f32(p.x);
    }
    out.f32(own->scale);
    out.f32(own->offset);
}

bool CPostFilterCurve::checkRecord(CRecordReader& in) {
    const std::int32_t n = in.i32();
    if (in.failed() || n < 2 || n > kMaxPoints) return false;
    // The count is already read, so two points leave 24 bytes. The values are not looked at;
    // readRecord brings them into range.
    return in.skip(std::size_t(n) * 8 + 8);
}

void CPostFilterCurve::readRecord(CRecordReader& in) {
    const std::int32_t n = in.i32();
    if (n < 2 || n > kMaxPoints) {
        // A count no curve can have: the stream is damaged from here on.
        in.skip(in.remaining() + 1);
        return;
    }
    std::array<CCurvePoint, kMaxPoints> read;
    for (int i = 0; i < n; ++i) {
        read[std::size_t(i)].y = finiteOr(in.f32(), 0.5f);
        read[std::size_t(i)].x = std::clamp(finiteOr(in.f32(), 0.0f), 0.0f, 1.0f);
    }
    const float sc = std::clamp(finiteOr(in.f32(), 1.0f), kMinScale, kMaxScale);
    const float off = std::clamp(finiteOr(in.f32(), 0.0f), kMinOffset, kMaxOffset);
    // The list is untouched so far, so a record that breaks off leaves the old curve in place.
    if (in.failed()) return;
    // The end points stay at 0 and 1 and the inner ones in order, whatever
    // the record held.
    read[0].x = 0.0f;
    read[std::size_t(n - 1)].x = 1.0f;
    // Sorted before the lock is taken, because stable_sort may allocate. Points at equal positions
    // keep the record's order.
    std::stable_sort(read.begin() + 1, read.begin() + n - 1,
                     [](const CCurvePoint& a, const CCurvePoint& b) { return a.x < b.x; });
    CLock held(*this);
    // Clears morphRunning, or a later step or end would move or replace the points just loaded.
    morphEndLocked();
    std::copy(read.begin(), read.begin() + n, list.begin());
    count = n;
    curScale = sc;
    curOffset = off;
    if (selectedIndex >= count) selectedIndex = -1;
    dirty.store(true, std::memory_order_relaxed);
}
