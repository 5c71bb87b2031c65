#pragma once

#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::gui {

class CWindowRoot;

// Modifier flags of mouse and key messages.
enum MouseFlags : unsigned { kLeftButton = 1, kRightButton = 2, kShift = 4, kControl = 8 };

// One notch of the mouse wheel in the units wheel input comes in (a
// system's finer wheels send parts of it).
constexpr int kWheelDelta = 120;

// A view's answer to files dragged over it: not its business (the parent
// is asked), or it would take them, or it would not.
enum class DropAnswer { kPass, kAccept, kRefuse };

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
//
// The client area is the window rectangle less an optional frame along the
// right and bottom edges (where a scrolling view keeps its bars); children
// live in the client area and are clipped to it. Mouse messages come in
// client coordinates, so a press on the frame arrives beyond the client
// size. A view that scrolls paints in scrolled coordinates (local (0, 0) is
// the top-left of its content, scrollOffset() pixels up and left of the
// client origin), and its children move with the content.
class CView {
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    // Destroys the window when it still exists. Only CView's own onDestroy
    // runs then (the derived part is gone): a class that needs its
    // onDestroy destroys the window in its own destructor.
    virtual ~CView();

    // Creates the window as a child of parent (nullptr: a top-level view of
    // a root, see CWindowRoot::setTop) and sends onCreate. False when it
    // already exists or the parent does not.
    bool create(CView* parent, const CRect& rectInParent, bool visible = true, int id = 1);
    // Destroys this window and its children's: every one loses capture,
    // focus and timers, leaves its parent and gets onDestroy, deepest first.
    // Safe to repeat and from inside any handler.
    void destroy();
    bool exists() const { return alive; }

    CView* parent() const { return up; }
    const std::vector<CView*>& children() const { return kids; }
    CWindowRoot* root() const;
    int id() const { return ident; }
    // This view is ancestor or one of its descendants.
    bool within(const CView* ancestor) const;

    // In parent coordinates; client rectangles start at (0, 0).
    CRect rect() const { return place; }
    CRect clientRect() const;
    // Moves and resizes (onSize with the window's new size when it changed);
    // the old and the new area are invalidated with erasing.
    void move(const CRect& rectInParent);
    // Re-parents the window, keeping its rectangle (now in the new parent's
    // coordinates) and its place on top of the new siblings; nullptr makes
    // it a top-level view without a root. False when this or the new parent
    // does not exist or the new parent is this view or one of its children.
    bool setParent(CView* newParent);
    // Hiding a view releases the capture that it or a child holds.
    void show(bool visible);
    bool visible() const { return shown; }
    // Shown itself and every ancestor up to the top of its tree.
    bool reallyVisible() const;
    // This view's client origin in the root's frame coordinates (not moved
    // by its own scrolling).
    CPoint frameOrigin() const;
    // The part of the window that can be seen in the root's frame: its
    // rectangle within every ancestor's client area; empty when hidden or
    // outside a root.
    CRect frameVisibleRect() const;

    // Marks the whole window (invalidate) or part of it (invalidateRect,
    // client coordinates, not scrolled) for repainting at the next paint;
    // with erase, onEraseBackground runs first there.
    void invalidate(bool erase = true);
    void invalidateRect(const CRect& clientPart, bool erase = true);

    // Clip-children style: the view's own painting leaves out the areas of
    // its visible children.
    void setClipChildren(bool on) { clipKids = on; }
    bool clipsChildren() const { return clipKids; }

    // Mouse capture: every mouse message goes to this view until released;
    // the view that loses it (also by releaseCapture) gets onCaptureLost.
    void setCapture();
    void releaseCapture();
    bool hasCapture() const;
    // Keyboard focus: the old focus gets onKillFocus, then this onSetFocus.
    void setFocus();
    bool hasFocus() const;
    // A view that types text or needs keys a host does not pass on (an edit
    // field, a list): while it has the focus, the backend holds the system's
    // keyboard focus, which otherwise stays with the host's window.
    virtual bool needsKeyboard() const { return false; }
    // Periodic window timers: id unique per view; setting an existing id
    // restarts it. False when the view is not in a root.
    bool setTimer(int timerId, int milliseconds);
    void killTimer(int timerId);
    bool timerActive(int timerId) const;

    // Handlers (client coordinates). Defaults do nothing, except
    // onEraseBackground (fills the area with the erase colour and reports
    // true) and onKeyDown (reports false so the key goes to the parent).
    virtual void onCreate() {}
    virtual void onDestroy() {}
    virtual void onPaint(CDrawContext& dc) { (void)dc; }
    virtual bool onEraseBackground(CDrawContext& dc);
    // The frame outside the client area, in window coordinates (never scrolled).
    virtual void onNcPaint(CDrawContext& dc) { (void)dc; }
    virtual void onSize(int width, int height) { (void)width, (void)height; }
    virtual void onLeftDown(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onLeftUp(CPoint p, unsigned flags) { (void)p, (void)flags; }
    // The second press of a double click comes as this instead of onLeftDown.
    virtual void onLeftDoubleClick(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onMouseMove(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onRightDown(CPoint p, unsigned flags) { (void)p, (void)flags; }
    virtual void onRightUp(CPoint p, unsigned flags) { (void)p, (void)flags; }
    // The mouse wheel turned by whole notches over the view (positive: away
    // from the user, or to the right on a horizontal wheel). True when the
    // view used it; the default declines, so the wheel goes to the parent.
    virtual bool onMouseWheel(CPoint p, int notches, bool horizontal, unsigned flags) {
        (void)p, (void)notches, (void)horizontal, (void)flags;
        return false;
    }
    // Files (full paths) dragged over the view: the answer decides what the
    // cursor says. onDragLeave ends a drag this view answered (the files went
    // elsewhere or the drag ended); onDrop comes after it for a drop on the
    // view that accepted, and returns whether it took the files.
    virtual DropAnswer onDragOver(CPoint p, const std::vector<std::string>& files) {
        (void)p, (void)files;
        return DropAnswer::kPass;
    }
    virtual void onDragLeave() {}
    virtual bool onDrop(CPoint p, const std::vector<std::string>& files) {
        (void)p, (void)files;
        return false;
    }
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
    // Both repaint the whole window when they change anything.
    void setScrollOffset(CPoint p);
    // Width of the frame along the right edge and height along the bottom.
    void setFrameEdges(int right, int bottom);

private:
    friend class CWindowRoot;
    CRect frameClientRect() const;
    // Marks the subtree gone and unlinks it, collecting it deepest first.
    static void unlinkTree(CView* v, std::vector<CView*>& order);

    CView* up = nullptr;
    CWindowRoot* owner = nullptr; // set on top views; others ask their parent
    std::vector<CView*> kids;
    CRect place{};
    CPoint scroll{};
    int edgeRight = 0;
    int edgeBottom = 0;
    int ident = 0;
    bool shown = false;
    bool alive = false;
    bool clipKids = false;
};

} // namespace vx::gui
