#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/region.h"
#include "platform/gui/scale.h"
#include "platform/gui/view.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::gui {

class CView;

// Told when the focused view starts or stops needing the system's keyboard
// focus (CView::needsKeyboard). [ui]
class CKeyboardFollower {
public:
    virtual ~CKeyboardFollower() = default;
    virtual void keyboardNeeded(bool needed) = 0;
};

// The top of one window tree and its frame: the dirty area (coalesced into a
// region of rectangles), the erase area, capture, focus and timers. A
// backend feeds it the host's mouse, key and clock and presents the frame
// parts that paint() reports. Every call is [ui].
//
// The tree lives in logical pixels; the frame holds device pixels, the
// logical size times the scale (CScale). Input comes in device pixels and is
// mapped to logical ones here, once, so every gesture measures the same at
// every scale; paint() reports device rectangles.
//
// Handlers may destroy any window (their own included) at any time; the
// root never touches a view after a handler that could have destroyed it
// without checking. Deleting the root itself from inside a handler is not
// supported.
class CWindowRoot {
public:
    // Width and height in logical pixels, at 100 %.
    explicit CWindowRoot(int width, int height);
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    // Destroys the windows of the tree (the host window is gone).
    ~CWindowRoot();

    // The top view fills the frame at (0, 0); it must exist and have no
    // parent (false otherwise). A view that was the top of another root
    // moves over with its timers; the previous top leaves this root (its
    // window is kept, its timers stop). nullptr only removes the top.
    bool setTop(CView* view);
    CView* top() const { return topView; }
    // A new logical size (the host resized the window): everything is dirty.
    void resize(int width, int height);
    // A new scale with the logical size to keep: the frame is made anew.
    void setScale(CScale scale, int width, int height);
    CScale scale() const { return zoom; }
    // The logical size; the frame's is this at the scale.
    int width() const { return logical.width(); }
    int height() const { return logical.height(); }
    CBitmap& frame() { return pixels; }
    const CBitmap& frame() const { return pixels; }

    // Logical frame coordinates.
    void invalidate(const CRect& r, bool erase);
    const CRegion& dirtyRegion() const { return dirty; }
    const CRegion& eraseRegion() const { return erase; }
    bool needsPaint() const { return !dirty.empty(); }
    // Paints every visible view over the dirty area, parents before their
    // children, with onEraseBackground first where erasing was asked for;
    // returns the painted rectangles (frame coordinates) and clears the dirty
    // area. Invalidations made while painting wait for the next paint.
    // The rectangles are the frame's device pixels.
    std::vector<CRect> paint();

    // Input from the backend, device pixels of the frame. A press goes to the
    // deepest visible view under the point (or the capturing view); a
    // second left press within kDoubleClickMs and kDoubleClickDistance
    // pixels of the first on the same view is a double click (a third press
    // is a first one again). Keys go to the focused view and up its parents
    // until one handles them (true).
    void mouseDown(CPoint p, bool right, unsigned flags, std::uint32_t nowMs);
    void mouseUp(CPoint p, bool right, unsigned flags);
    void mouseMove(CPoint p, unsigned flags);
    bool keyDown(int key, unsigned flags);
    // The wheel turned by delta (kWheelDelta a notch) over p: parts of a
    // notch add up per axis until they make a whole one (a turn the other
    // way starts afresh), and whole notches go to the deepest visible view
    // under the point and up its parents until one uses them (true). Nothing
    // moves while a view holds the capture: a drag is under way.
    bool mouseWheel(CPoint p, int delta, bool horizontal, unsigned flags);
    // More than this in one event is taken as this much.
    static constexpr int kMaxWheelDelta = 100 * kWheelDelta;
    // Files dragged from another program: over p (device pixels) they go to the deepest
    // visible view under the point and up its parents until one answers
    // (onDragOver); true when that one would take them. A view that answered
    // before and no longer does hears onDragLeave. drop asks the same way and
    // hands the files to the view that accepts (after its onDragLeave); true
    // when it took them. dragLeave: the drag went away or was given up.
    bool dragOver(CPoint p, const std::vector<std::string>& files);
    void dragLeave();
    bool drop(CPoint p, const std::vector<std::string>& files);
    // The host window lost activation: onCancelMode to the capturing view,
    // then the capture is released (onCaptureLost). Focus stays.
    void cancelMode();
    static constexpr std::uint32_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickDistance = 4;

    // Fires every timer that is due at nowMs, at most once per timer per
    // call, earliest first; a fired timer is next due a period after nowMs.
    // Timers set by the handlers wait for a later call. The clock is 32-bit
    // milliseconds and may wrap.
    void runTimers(std::uint32_t nowMs);
    // Milliseconds until the next timer is due (0 when one is late), or -1
    // with none running.
    int nextTimerIn(std::uint32_t nowMs) const;

    CView* capture() const { return captureView; }
    CView* focus() const { return focusView; }
    // The focused view needs the system's keyboard focus; the follower
    // (the backend) hears of every change of that.
    bool keyboardNeeded() const;
    void setKeyboardFollower(CKeyboardFollower* f) { follower = f; }
    // Logical frame coordinates.
    CView* viewAt(CPoint framePoint) const;

    // Called by CView.
    void viewDestroyed(CView* v);
    void setCapture(CView* v);
    void setFocus(CView* v);
    void setTimer(CView* v, int id, int ms);
    void killTimer(CView* v, int id);
    bool timerActive(const CView* v, int id) const;
    // A subtree moves to another root (or to none): capture and focus inside
    // it are dropped, its timers go along (keeping the time left) or stop.
    void subtreeLeaves(CView* subtreeTop, CWindowRoot* to);
    // The root's idea of now for timers started between runTimers calls;
    // runTimers and mouseDown set it too. Backends set it before dispatching.
    void setClock(std::uint32_t nowMs) { clock = nowMs; }
    std::uint32_t clockMs() const { return clock; }

private:
    struct Timer {
        CView* view;
        int id;
        int period;
        std::uint32_t due;
        std::uint64_t serial; // new for every set, so a restarted timer is a new one
    };
    void paintView(CView* v, CPoint parentOrigin, const CRect& parentClip, const CRegion& area,
                   const CRegion& eraseArea);
    CView* target(CPoint p) const;
    void reportKeyboard();
    // The view that answers for p and the point in its client coordinates.
    CView* dropTarget(CPoint devicePoint, const std::vector<std::string>& files, CPoint& local, bool& accept);

    CBitmap pixels;
    CRect logical;
    CScale zoom;
    CView* topView = nullptr;
    CRegion dirty;
    CRegion erase;
    CView* captureView = nullptr;
    CView* focusView = nullptr;
    CKeyboardFollower* follower = nullptr;
    bool keyboardReported = false;
    std::vector<Timer> timers;
    std::uint64_t nextSerial = 1;
    std::uint32_t clock = 0;
    CView* dragView = nullptr; // the view that answered the drag under way
    CView* lastClickView = nullptr;
    CPoint lastClick{};
    std::uint32_t lastClickMs = 0;
    bool lastWasDouble = false;
    int wheelRest[2] = {0, 0}; // vertical, horizontal: parts of a notch not yet sent
};

} // namespace vx::gui
