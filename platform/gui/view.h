#pragma once

#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"

#include <cstdint>
#include <vector>

namespace vx::gui {

class CWindowRoot;

// Modifier flags of mouse and key messages.
enum MouseFlags : unsigned { kLeftButton = 1, kRightButton = 2, kShift = 4, kControl = 8 };

// Key codes of key messages: printable keys are their character, the rest these.
enum Key : int {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyDelete = 0x100,
    kKeyLeft,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyHome,
    kKeyEnd,
    kKeyPageUp,
    kKeyPageDown,
};

// One window of our own window tree. A view has a rectangle in its
// parent's client coordinates, a parent, children in z-order (last on top),
// a visible style, and the message handlers a window class maps. Children
// are not owned: whoever creates a view keeps the object, and destroying a
// view destroys the windows of its children (each gets onDestroy) without
// deleting any object. Every call is [ui].
class CView {
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView();

    // Creates the window as a child of parent (nullptr: a top-level view of
    // a root, see CWindowRoot::setTop). False when it already exists.
    bool create(CView* parent, const CRect& rectInParent, bool visible = true, int id = 1);
    // Destroys this window and its children's, deepest first; safe to repeat.
    void destroy();
    bool exists() const { return alive; }

    CView* parent() const { return up; }
    const std::vector<CView*>& children() const { return kids; }
    CWindowRoot* root() const;
    int id() const { return ident; }

    // In parent coordinates; client rectangles start at (0, 0).
    CRect rect() const { return place; }
    CRect clientRect() const { return {0, 0, place.width(), place.height()}; }
    // Moves and resizes (onSize when the size changed); the old and the new
    // area are invalidated with erasing.
    void move(const CRect& rectInParent);
    // Re-parents the window (keeps its rectangle in the new parent's coordinates).
    void setParent(CView* newParent);
    void show(bool visible);
    bool visible() const { return shown; }
    // Shown itself and every ancestor up to the root's top view.
    bool reallyVisible() const;
    // This view's client origin in the root's frame coordinates.
    CPoint frameOrigin() const;

    // Marks the client area (or part of it, client coordinates) for
    // repainting at the next paint; with erase, onEraseBackground runs first.
    void invalidate(bool erase = true);
    void invalidateRect(const CRect& clientPart, bool erase = true);

    // Mouse capture: every mouse message goes to this view until released;
    // the view that loses it gets onCaptureLost.
    void setCapture();
    void releaseCapture();
    bool hasCapture() const;
    void setFocus();
    bool hasFocus() const;
    // Window timers: id unique per view; setting an existing id restarts it.
    void setTimer(int timerId, int milliseconds);
    void killTimer(int timerId);
    bool timerActive(int timerId) const;

    // Handlers (client coordinates). Defaults do nothing, except
    // onEraseBackground (fills the area with the erase colour and reports
    // true) and onKeyDown (reports false so the key goes to the parent).
    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onPaint(CDrawContext& dc) { (void)dc; }
    virtual bool onEraseBackground(CDrawContext& dc);
    virtual void onSize(int width, int height) { (void)width, (void)height; }
    virtual void onLeftDown(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onLeftUp(CPoint p, unsigned flags) { (void)p, (void)flags; }
    // The second press of a double click comes as this instead of onLeftDown.
    virtual void onLeftDoubleClick(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onMouseMove(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onRightDown(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onCaptureLost() {}
    virtual void onCancelMode() {}
    virtual void onSetFocus() {}
    virtual void onKillFocus() {}
    virtual bool onKeyDown(int key, unsigned flags) {
        (void)key, (void)flags;
        return false;
    }
    virtual void onTimer(int timerId) { (void)timerId; }

    // Scrolling: children and painting are shifted by -scroll (a scrolling
    // view sets it; every other view keeps 0, 0).
    CPoint scrollOffset() const { return scroll; }

    CColour eraseColour = 0;

protected:
    void setScrollOffset(CPoint p);

private:
    friend class CWindowRoot;
    void detach();

    CView* up = nullptr;
    CWindowRoot* owner = nullptr;   // set on top views; others ask their parent
    std::vector<CView*> kids;
    CRect place{};
    CPoint scroll{};
    int ident = 0;
    bool shown = false;
    bool alive = false;
};

} // namespace vx::gui
