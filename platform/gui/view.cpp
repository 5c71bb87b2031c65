/*
 * Keeps a tree of windows linked by plain pointers and works out, from nested rectangles and
 * scroll offsets, where each one lies and what part of it can be seen. The root is stored at the
 * top of a tree, so other views climb to it for repainting, capture, focus and timers; without a
 * root such requests are ignored. Because visible areas are derived from current state, moving,
 * hiding or re-parenting must invalidate the old area before changing anything. Destruction
 * unlinks the whole subtree first and runs handlers last.
 */
#include "platform/gui/view.h"

#include "platform/gui/window_root.h"

#include <algorithm>

namespace vx::gui {

namespace {

// The views whose onDestroy a destroy call has still to send. A view
// deleted by one of those handlers takes itself out, so the call never
// reaches a freed object. Nested destroy calls stack up.
struct PendingDestroy {
    std::vector<CView*>* views;
    PendingDestroy* outer;
};
thread_local PendingDestroy* pendingDestroy = nullptr;

// Puts one destroy call's list at the head of the chain for as long as the call runs. Copying is
// barred because the chain points at the entry inside this very object.
struct PendingScope {
    PendingDestroy entry;
    explicit PendingScope(std::vector<CView*>& views) : entry{&views, pendingDestroy} {
        pendingDestroy = &entry;
    }
    ~PendingScope() { pendingDestroy = entry.outer; }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;
};

} // namespace

CView::~CView() {
    destroy();
    // Entries are set to null rather than erased, so the indexes of destroy loops still running
    // further out stay valid.
    for (PendingDestroy* p = pendingDestroy; p; p = p->outer)
        std::replace(p->views->begin(), p->views->end(), this, static_cast<CView*>(nullptr));
}

CWindowRoot* CView::root() const {
    const CView* v = this;
    while (v->up) v = v->up;
    return v->owner;
}

bool CView::within(const CView* ancestor) const {
    // A view counts as within itself, which setParent relies on to refuse a view as its own
    // parent.
    for (const CView* v = this; v; v = v->up)
        if (v == ancestor) return true;
    return false;
}

bool CView::create(CView* parent, const CRect& rectInParent, bool visible, int id) {
    if (alive || (parent && !parent->alive)) return false;
    // Everything left from an earlier life is reset here, so an object can be created again after
    // destroy.
    place = rectInParent.normalised();
    scroll = {};
    edgeRight = edgeBottom = 0;
    ident = id;
    shown = visible;
    owner = nullptr;
    kids.clear();
    up = parent;
    alive = true;
    if (parent) parent->kids.push_back(this);
    // The view is already alive and linked, so the handler can add children. It may also destroy
    // the view, which is why alive is tested again and returned.
    onCreate();
    if (alive && shown) invalidate(true);
    return alive;
}

void CView::unlinkTree(CView* v, std::vector<CView*>& order) {
    v->alive = false;
    v->owner = nullptr;
    // The list is moved out before the walk. Children are appended before their parent: for A with
    // children B and C, and D under B, the order is D, B, C, A.
    std::vector<CView*> children = std::move(v->kids);
    v->kids.clear();
    for (CView* k : children) {
        k->up = nullptr;
        unlinkTree(k, order);
    }
    order.push_back(v);
}

void CView::destroy() {
    if (!alive) return;
    // The root and the visible area must be read now, since unlinking cuts the path to both.
    CWindowRoot* r = root();
    if (r) {
        const CRect seen = frameVisibleRect();
        if (!seen.empty()) r->invalidate(seen, true);
    }
    if (up) {
        auto& siblings = up->kids;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        up = nullptr;
    }
    std::vector<CView*> order;
    unlinkTree(this, order);
    // The root hears of every view before the first onDestroy runs, so handlers start with the
    // whole subtree already detached.
    if (r)
        for (CView* v : order) r->viewDestroyed(v);
    // Nothing of this object is touched below: a handler may delete it.
    PendingScope scope(order);
    // Each entry is read only when its turn comes, because an earlier handler may have deleted
    // that view and nulled it.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (CView* v = order[i]) v->onDestroy();
}

CRect CView::clientRect() const {
    return {0, 0, std::max(0, place.width() - edgeRight), std::max(0, place.height() - edgeBottom)};
}

void CView::move(const CRect& rectInParent) {
    const CRect r = rectInParent.normalised();
    if (!alive) {
        place = r;
        return;
    }
    if (r == place) return;
    const bool resized = r.width() != place.width() || r.height() != place.height();
    if (CWindowRoot* root = this->root()) {
        const CRect before = frameVisibleRect();
        if (!before.empty()) root->invalidate(before, true);
    }
    place = r;
    invalidate(true);
    // Sent last, when the new place is already in force, and only for a change of size; a plain
    // move sends nothing.
    if (resized) onSize(place.width(), place.height());
}

bool CView::setParent(CView* newParent) {
    if (!alive) return false;
    // Asking for the current parent succeeds without restacking, so it does not raise the view
    // above its siblings.
    if (newParent == up) return true;
    // Refusing a parent from this view's own subtree keeps the tree free of cycles, on which the
    // upward and downward walks depend.
    if (newParent && (!newParent->alive || newParent->within(this))) return false;
    CWindowRoot* from = root();
    CWindowRoot* to = newParent ? newParent->root() : nullptr;
    if (from) {
        const CRect before = frameVisibleRect();
        if (!before.empty()) from->invalidate(before, true);
    }
    if (up) {
        auto& siblings = up->kids;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    up = newParent;
    if (newParent) newParent->kids.push_back(this);
    invalidate(true);
    // Last, as it may call handlers.
    if (from && from != to) from->subtreeLeaves(this, to);
    return true;
}

void CView::show(bool visible) {
    if (shown == visible) return;
    if (!alive) {
        shown = visible;
        return;
    }
    if (visible) {
        shown = true;
        invalidate(true);
        return;
    }
    // Read while still shown, because a hidden view's visible rectangle is empty.
    const CRect before = frameVisibleRect();
    shown = false;
    CWindowRoot* r = root();
    if (!r) return;
    if (!before.empty()) r->invalidate(before, true);
    if (r->capture() && r->capture()->within(this)) r->setCapture(nullptr);
}

bool CView::reallyVisible() const {
    for (const CView* v = this; v; v = v->up)
        if (!v->alive || !v->shown) return false;
    return true;
}

CPoint CView::frameOrigin() const {
    if (!up) return {place.left, place.top};
    const CPoint o = up->frameOrigin();
    // The parent's scroll shifts this view, but its own does not. With a parent origin of 10
    // scrolled by 30, a child placed at 50 lands at 10 - 30 + 50 = 30.
    return {o.x - up->scroll.x + place.left, o.y - up->scroll.y + place.top};
}

CRect CView::frameVisibleRect() const {
    if (!alive || !shown) return {};
    if (!up) return owner ? place.intersect(CRect{0, 0, owner->width(), owner->height()}) : CRect{};
    // This and frameClientRect call each other up the tree, so the result is cut by each
    // ancestor's client area in turn.
    const CRect parentClient = up->frameClientRect();
    if (parentClient.empty()) return {};
    const CPoint o = up->frameOrigin();
    return place.offset(o.x - up->scroll.x, o.y - up->scroll.y).intersect(parentClient);
}

CRect CView::frameClientRect() const {
    const CRect seen = frameVisibleRect();
    if (seen.empty()) return {};
    const CPoint o = frameOrigin();
    return clientRect().offset(o.x, o.y).intersect(seen);
}

void CView::invalidate(bool erase) {
    CWindowRoot* r = root();
    if (!r) return;
    const CRect seen = frameVisibleRect();
    if (!seen.empty()) r->invalidate(seen, erase);
}

void CView::invalidateRect(const CRect& clientPart, bool erase) {
    CWindowRoot* r = root();
    if (!r || clientPart.empty()) return;
    const CPoint o = frameOrigin();
    // Clipped to the whole visible window and not to the client area, so a scrolling view can also
    // repaint bars in its frame this way.
    const CRect part = clientPart.offset(o.x, o.y).intersect(frameVisibleRect());
    if (!part.empty()) r->invalidate(part, erase);
}

void CView::setCapture() {
    CWindowRoot* r = root();
    if (alive && r) r->setCapture(this);
}

void CView::releaseCapture() {
    CWindowRoot* r = root();
    // Only the holder may release; a call from another view leaves the capture where it is.
    if (r && r->capture() == this) r->setCapture(nullptr);
}

bool CView::hasCapture() const {
    const CWindowRoot* r = root();
    return r && r->capture() == this;
}

void CView::setFocus() {
    CWindowRoot* r = root();
    if (alive && r) r->setFocus(this);
}

bool CView::hasFocus() const {
    const CWindowRoot* r = root();
    return r && r->focus() == this;
}

bool CView::setTimer(int timerId, int milliseconds) {
    CWindowRoot* r = root();
    if (!alive || !r) return false;
    r->setTimer(this, timerId, milliseconds);
    return true;
}

void CView::killTimer(int timerId) {
    if (CWindowRoot* r = root()) r->killTimer(this, timerId);
}

bool CView::timerActive(int timerId) const {
    const CWindowRoot* r = root();
    return r && r->timerActive(this, timerId);
}

bool CView::onEraseBackground(CDrawContext& dc) {
    dc.fillRegion(dc.clipRegion(), eraseColour);
    return true;
}

void CView::setScrollOffset(CPoint p) {
    if (p == scroll) return;
    scroll = p;
    invalidate(true);
}

void CView::setFrameEdges(int right, int bottom) {
    right = std::max(0, right);
    bottom = std::max(0, bottom);
    // No onSize is sent although the client area changes. CScrollView calls this from its own
    // onSize, which would otherwise be entered again.
    if (right == edgeRight && bottom == edgeBottom) return;
    edgeRight = right;
    edgeBottom = bottom;
    invalidate(true);
}

} // namespace vx::gui
