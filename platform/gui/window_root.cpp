/*
 * Keeps one tree of views on screen and fed with input: it gathers what must be redrawn, paints it
 * from the top view down, and sends mouse, wheel, key, drag and timer events to the views. Points
 * arrive in device pixels and become logical ones on entry; then the capturing view or a hit test
 * picks the receiver. Handlers run inside these methods and may rearrange or destroy views, so
 * pointers are stored or cleared before a call and tested again after it. This relies on
 * viewDestroyed being told when a view ends. Timers count from the clock last given to the root.
 */
#include "platform/gui/window_root.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vx::gui {

namespace {

// Signed distance on the wrapping 32-bit millisecond clock.
std::int32_t ahead(std::uint32_t later, std::uint32_t earlier) {
    // The unsigned difference wraps and the cast gives it a sign: later 5 and earlier 4294967291
    // give 10, the other way round -10. This holds while the two moments are less than 2^31 ms,
    // about 24 days, apart.
    return std::int32_t(later - earlier);
}

} // namespace

// logical reads pixels.bounds(), which works because pixels is declared first in the class and so
// is built first. Negative sizes become 0.
CWindowRoot::CWindowRoot(int width, int height)
    : pixels(std::max(0, width), std::max(0, height)), logical(pixels.bounds()) {
    invalidate(logical, true);
}

CWindowRoot::~CWindowRoot() {
    if (topView) topView->destroy();
}

bool CWindowRoot::setTop(CView* view) {
    if (view && (!view->alive || view->up)) return false;
    if (view != topView) {
        if (topView) subtreeLeaves(topView, nullptr);
        if (!view) return true;
        // The other root lets go first: it clears its top and the view's owner, hands the timers
        // to this root, and only then runs capture and focus handlers.
        if (view->owner && view->owner != this) view->owner->subtreeLeaves(view, this);
        if (!view->alive || view->up) return false; // a handler above took it away
        view->owner = this;
        topView = view;
    }
    if (!view) return true;
    const CRect full = logical;
    const bool resized = view->place.width() != full.width() || view->place.height() != full.height();
    view->place = full;
    invalidate(full, true);
    // Comes last, with the new place already set, as the handler may destroy the view. A view that
    // already had this size is repainted but hears nothing.
    if (resized) view->onSize(full.width(), full.height());
    return true;
}

void CWindowRoot::resize(int width, int height) {
    logical = {0, 0, std::max(0, width), std::max(0, height)};
    pixels.resize(zoom.toDevice(logical.right), zoom.toDevice(logical.bottom));
    // invalidate clips only what it adds, so parts left over from a larger frame have to be cut
    // off here.
    dirty.intersect(logical);
    erase.intersect(logical);
    invalidate(logical, true);
    if (topView) setTop(topView);
}

void CWindowRoot::setScale(CScale scale, int width, int height) {
    zoom = scale;
    // A new pixel grid: nothing of the old frame is worth keeping.
    pixels = CBitmap();
    resize(width, height);
}

// erase grows only by what dirty gets as well, so the area to erase stays inside the dirty one.
void CWindowRoot::invalidate(const CRect& r, bool withErase) {
    const CRect part = r.intersect(logical);
    if (part.empty()) return;
    dirty.unite(part);
    if (withErase) erase.unite(part);
}

std::vector<CRect> CWindowRoot::paint() {
    if (dirty.empty()) return {};
    // Taken first: whatever the handlers invalidate belongs to the next paint.
    CRegion area = std::move(dirty);
    // Makes the member empty whatever the move left in it.
    dirty.clear();
    CRegion eraseArea = std::move(erase);
    erase.clear();
    area.intersect(logical);
    eraseArea.intersect(area);
    if (topView) paintView(topView, {0, 0}, logical, area, eraseArea);
    if (zoom.identity()) return area.rects();
    std::vector<CRect> painted;
    painted.reserve(area.rects().size());
    for (const CRect& r : area.rects()) painted.push_back(zoom.toDevice(r));
    return painted;
}

// Draws the frame, then background and content, then the children with the client area as their
// clip. Each handler gets only its share of the dirty area, and the walk stops when a handler has
// destroyed the view.
void CWindowRoot::paintView(CView* v, CPoint parentOrigin, const CRect& parentClip, const CRegion& area,
                            const CRegion& eraseArea) {
    if (!v->alive || !v->shown) return;
    const CRect win = v->place.offset(parentOrigin.x, parentOrigin.y);
    const CRect clip = win.intersect(parentClip);
    if (clip.empty()) return;
    CRegion mine(clip);
    mine.intersect(area);
    if (mine.empty()) return; // the children lie inside clip too
    const CRect client = v->clientRect().offset(win.left, win.top).intersect(clip);
    // Where the scrolled content starts, in frame coordinates. With win.top 100 and scroll.y 30 it
    // starts at 70, so a child placed at 50 shows at 120.
    const CPoint content{win.left - v->scroll.x, win.top - v->scroll.y};

    if (client != clip) {
        CRegion edges(mine);
        edges.subtract(client);
        if (!edges.empty()) {
            CDrawContext dc(pixels, {win.left, win.top}, edges, zoom);
            v->onNcPaint(dc);
            if (!v->alive) return;
        }
    }
    if (client.empty()) return;
    CRegion own(mine);
    own.intersect(client);
    // With clipKids the view leaves out the places of its visible children; without it the view
    // paints there too and the children draw over it afterwards.
    if (v->clipKids)
        for (const CView* k : v->kids)
            if (k->alive && k->shown) own.subtract(k->place.offset(content.x, content.y).intersect(client));
    if (!own.empty()) {
        CRegion toErase(own);
        toErase.intersect(eraseArea);
        if (!toErase.empty()) {
            CDrawContext dc(pixels, content, toErase, zoom);
            v->onEraseBackground(dc);
            if (!v->alive) return;
        }
        CDrawContext dc(pixels, content, own, zoom);
        v->onPaint(dc);
        if (!v->alive) return;
    }
    // By index: a handler may take children away while we walk.
    for (std::size_t i = 0; i < v->kids.size(); ++i) paintView(v->kids[i], content, client, area, eraseArea);
}

CView* CWindowRoot::viewAt(CPoint p) const {
    CView* v = topView;
    if (!v || !v->alive || !v->shown || !logical.contains(p.x, p.y)) return nullptr;
    CRect win = v->place;
    if (!win.contains(p.x, p.y)) return nullptr;
    for (;;) {
        if (!v->clientRect().offset(win.left, win.top).contains(p.x, p.y)) return v; // on its frame
        const CPoint content{win.left - v->scroll.x, win.top - v->scroll.y};
        CView* hit = nullptr;
        // The reverse of the paint order: where children overlap, the later one is painted on top
        // and so must be hit first.
        for (auto it = v->kids.rbegin(); it != v->kids.rend(); ++it) {
            CView* k = *it;
            if (!k->alive || !k->shown) continue;
            const CRect r = k->place.offset(content.x, content.y);
            if (r.contains(p.x, p.y)) {
                hit = k;
                win = r;
                break;
            }
        }
        if (!hit) return v;
        v = hit;
    }
}

CView* CWindowRoot::target(CPoint p) const {
    return captureView ? captureView : viewAt(p);
}

void CWindowRoot::mouseDown(CPoint devicePoint, bool right, unsigned flags, std::uint32_t nowMs) {
    // The one place where the pointer leaves device pixels.
    const CPoint p = zoom.toLogical(devicePoint);
    clock = nowMs;
    CView* v = target(p);
    if (!v) return;
    const CPoint o = v->frameOrigin();
    // While a view holds the capture the point may lie outside it, so local can be negative or
    // beyond its size.
    const CPoint local{p.x - o.x, p.y - o.y};
    if (right) {
        lastClickView = nullptr; // another button in between: no double click
        v->onRightDown(local, flags);
        return;
    }
    // Limits are included and distance is measured per axis: after a press at (10, 10) at 1000 ms,
    // one at (14, 6) at 1500 ms still makes a double click, one at 1501 ms does not. lastWasDouble
    // turns a quick third press into a single one, which can start the next pair.
    const bool twice = !lastWasDouble && lastClickView == v && nowMs - lastClickMs <= kDoubleClickMs &&
                       std::abs(p.x - lastClick.x) <= kDoubleClickDistance &&
                       std::abs(p.y - lastClick.y) <= kDoubleClickDistance;
    if (twice) {
        lastWasDouble = true;
    } else {
        lastWasDouble = false;
        lastClickView = v;
        lastClickMs = nowMs;
        lastClick = p;
    }
    // Last: the handler may destroy the view or the whole tree.
    if (twice)
        v->onLeftDoubleClick(local, flags);
    else
        v->onLeftDown(local, flags);
}

void CWindowRoot::mouseUp(CPoint devicePoint, bool right, unsigned flags) {
    const CPoint p = zoom.toLogical(devicePoint);
    CView* v = target(p);
    if (!v) return;
    const CPoint o = v->frameOrigin();
    const CPoint local{p.x - o.x, p.y - o.y};
    if (right)
        v->onRightUp(local, flags);
    else
        v->onLeftUp(local, flags);
}

void CWindowRoot::mouseMove(CPoint devicePoint, unsigned flags) {
    const CPoint p = zoom.toLogical(devicePoint);
    CView* v = target(p);
    if (!v) return;
    const CPoint o = v->frameOrigin();
    v->onMouseMove({p.x - o.x, p.y - o.y}, flags);
}

bool CWindowRoot::keyDown(int key, unsigned flags) {
    for (CView* v = focusView; v;) {
        if (v->onKeyDown(key, flags)) return true;
        if (!v->alive) return false; // gone with its handler: nobody left to ask
        v = v->up;
    }
    return false;
}

bool CWindowRoot::mouseWheel(CPoint devicePoint, int delta, bool horizontal, unsigned flags) {
    const CPoint p = zoom.toLogical(devicePoint);
    if (captureView) return false;
    int& rest = wheelRest[horizontal ? 1 : 0];
    // rest is less than one notch between calls, so with this limit the sum stays below 101
    // notches.
    delta = std::clamp(delta, -kMaxWheelDelta, kMaxWheelDelta);
    if ((rest < 0 && delta > 0) || (rest > 0 && delta < 0)) rest = 0;
    rest += delta;
    // Division truncates toward zero, so the remainder keeps its sign. Half a notch and then three
    // quarters the same way send 1 and keep a quarter; three quarters the other way drop the half
    // first and send nothing yet.
    const int notches = rest / kWheelDelta;
    rest -= notches * kWheelDelta;
    if (notches == 0) return false;
    for (CView* v = viewAt(p); v;) {
        const CPoint o = v->frameOrigin();
        if (v->onMouseWheel({p.x - o.x, p.y - o.y}, notches, horizontal, flags)) return true;
        if (!v->alive) return false; // gone with its handler: nobody left to ask
        v = v->up;
    }
    return false;
}

// Asks upwards until a view answers something other than kPass. A refusal is an answer too: that
// view is returned with accept false and its parents are not asked. Null means that nobody
// answered or that a handler destroyed the view being asked.
CView* CWindowRoot::dropTarget(CPoint devicePoint, const std::vector<std::string>& files, CPoint& local,
                               bool& accept) {
    accept = false;
    const CPoint p = zoom.toLogical(devicePoint);
    for (CView* v = viewAt(p); v;) {
        const CPoint o = v->frameOrigin();
        local = {p.x - o.x, p.y - o.y};
        const DropAnswer a = v->onDragOver(local, files);
        if (!v->alive) return nullptr;
        if (a != DropAnswer::kPass) {
            accept = a == DropAnswer::kAccept;
            return v;
        }
        v = v->up;
    }
    return nullptr;
}

bool CWindowRoot::dragOver(CPoint p, const std::vector<std::string>& files) {
    CPoint local{};
    bool accept = false;
    CView* v = dropTarget(p, files, local, accept);
    if (dragView && dragView != v) {
        CView* before = dragView;
        dragView = nullptr;
        before->onDragLeave();
    }
    // The leave handler above may have destroyed v. A view that refused the files is remembered as
    // well, so that it hears onDragLeave later.
    dragView = v && v->alive ? v : nullptr;
    return dragView && accept;
}

void CWindowRoot::dragLeave() {
    CView* v = dragView;
    dragView = nullptr;
    if (v) v->onDragLeave();
}

bool CWindowRoot::drop(CPoint p, const std::vector<std::string>& files) {
    CPoint local{};
    bool accept = false;
    CView* v = dropTarget(p, files, local, accept);
    if (dragView && dragView != v) dragLeave();
    dragView = nullptr;
    if (!v) return false;
    // Sent whether the view accepts or refuses. It may destroy the view, hence the second look at
    // alive before the files are handed over.
    v->onDragLeave();
    if (!accept || !v->alive) return false;
    return v->onDrop(local, files);
}

void CWindowRoot::cancelMode() {
    CView* v = captureView;
    if (!v) return;
    v->onCancelMode();
    // The handler may have released the capture or passed it to another view; then that stands.
    if (captureView == v) setCapture(nullptr);
}

// Forgets the view without calling its handlers: no onCaptureLost or onKillFocus from here. Only
// the follower may be told, when the keyboard is no longer needed.
void CWindowRoot::viewDestroyed(CView* v) {
    if (captureView == v) captureView = nullptr;
    if (focusView == v) {
        focusView = nullptr;
        reportKeyboard();
    }
    if (lastClickView == v) lastClickView = nullptr;
    if (dragView == v) dragView = nullptr;
    if (topView == v) topView = nullptr;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [v](const Timer& t) { return t.view == v; }),
                 timers.end());
}

void CWindowRoot::subtreeLeaves(CView* subtreeTop, CWindowRoot* to) {
    if (lastClickView && lastClickView->within(subtreeTop)) lastClickView = nullptr;
    if (dragView && dragView->within(subtreeTop)) dragView = nullptr;
    if (topView == subtreeTop) {
        topView = nullptr;
        subtreeTop->owner = nullptr;
    }
    for (auto it = timers.begin(); it != timers.end();) {
        if (!it->view->within(subtreeTop)) {
            ++it;
            continue;
        }
        if (to && to != this) {
            // Each root has its own clock, so the time left is carried over, not the due time: due
            // 1200 at clock 1000 leaves 200, which becomes 5200 in a root whose clock is 5000. An
            // overdue timer moves with 0 left.
            const std::int32_t left = std::max(0, ahead(it->due, clock));
            to->timers.push_back(
                {it->view, it->id, it->period, to->clock + std::uint32_t(left), to->nextSerial++});
        }
        it = timers.erase(it);
    }
    // Capture and focus come last because giving them up runs handlers; the top and the timers are
    // settled by then.
    CView* lostCapture = captureView && captureView->within(subtreeTop) ? captureView : nullptr;
    CView* lostFocus = focusView && focusView->within(subtreeTop) ? focusView : nullptr;
    if (lostCapture) setCapture(nullptr);
    // onCaptureLost may already have moved the focus elsewhere, and that choice is kept.
    if (lostFocus && focusView == lostFocus) setFocus(nullptr);
}

void CWindowRoot::setCapture(CView* v) {
    if (v == captureView) return;
    CView* old = captureView;
    // Stored before the old view is told, so its handler sees the new capture, and a setCapture
    // made there is not overwritten.
    captureView = v;
    if (old) old->onCaptureLost();
}

void CWindowRoot::setFocus(CView* v) {
    if (v == focusView) return;
    CView* old = focusView;
    focusView = v;
    if (old) old->onKillFocus();
    // onKillFocus may have moved the focus or destroyed v. Either changes focusView, so that is
    // compared before v is touched.
    if (v && focusView == v && v->alive) v->onSetFocus();
    reportKeyboard();
}

bool CWindowRoot::keyboardNeeded() const {
    return focusView && focusView->alive && focusView->needsKeyboard();
}

void CWindowRoot::reportKeyboard() {
    const bool needed = keyboardNeeded();
    if (needed == keyboardReported) return;
    // Stored before the call, so a follower that causes another report is compared with the new
    // value.
    keyboardReported = needed;
    if (follower) follower->keyboardNeeded(needed);
}

void CWindowRoot::setTimer(CView* v, int id, int ms) {
    const int period = std::max(1, ms);
    const std::uint32_t due = clock + std::uint32_t(period);
    for (Timer& t : timers)
        if (t.view == v && t.id == id) {
            t.period = period;
            t.due = due;
            // A firing that runTimers has already collected under the old serial no longer matches
            // and is skipped.
            t.serial = nextSerial++;
            return;
        }
    timers.push_back({v, id, period, due, nextSerial++});
}

void CWindowRoot::killTimer(CView* v, int id) {
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [v, id](const Timer& t) { return t.view == v && t.id == id; }),
                 timers.end());
}

bool CWindowRoot::timerActive(const CView* v, int id) const {
    return std::any_of(timers.begin(), timers.end(),
                       [v, id](const Timer& t) { return t.view == v && t.id == id; });
}

void CWindowRoot::runTimers(std::uint32_t nowMs) {
    clock = nowMs;
    struct Due {
        CView* view;
        int id;
        std::uint64_t serial;
        std::int32_t late;
    };
    std::vector<Due> due;
    for (const Timer& t : timers) {
        const std::int32_t late = ahead(nowMs, t.due);
        if (late >= 0) due.push_back({t.view, t.id, t.serial, late});
    }
    // The most late is the earliest due, which stays true across a clock wrap. Equal ones keep
    // their order in timers.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.late > b.late; });
    // Each one is looked up again: an earlier handler may have killed,
    // restarted or destroyed it.
    for (const Due& d : due) {
        auto it = std::find_if(timers.begin(), timers.end(), [&d](const Timer& t) {
            return t.view == d.view && t.id == d.id && t.serial == d.serial;
        });
        if (it == timers.end()) continue;
        // Set before onTimer, which may change timers and leave the iterator invalid. Missed
        // periods are not made up: period 50, due at 100 and run at 260 fires once and is next due
        // at 310.
        it->due = nowMs + std::uint32_t(it->period);
        d.view->onTimer(d.id);
    }
}

int CWindowRoot::nextTimerIn(std::uint32_t nowMs) const {
    int best = -1;
    for (const Timer& t : timers) {
        // Late timers count as 0, so a negative best can only mean that no timer has been seen.
        const int left = std::max(0, int(ahead(t.due, nowMs)));
        if (best < 0 || left < best) best = left;
    }
    return best;
}

} // namespace vx::gui
