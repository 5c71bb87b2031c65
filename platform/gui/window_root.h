#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/region.h"
#include "platform/gui/view.h"

#include <cstdint>
#include <vector>

namespace vx::gui {

class CView;

// The top of one window tree and its frame: the dirty area (coalesced into a
// region of rectangles), the erase area, capture, focus and timers. A
// backend feeds it the host's mouse, key and clock and presents the frame
// parts that paint() reports. Every call is [ui].
class CWindowRoot {
public:
    explicit CWindowRoot(int width, int height);
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    ~CWindowRoot();

    // The top view fills the frame at (0, 0); it must already exist with no parent.
    void setTop(CView* view);
    CView* top() const { return topView; }
    // A new frame size (the host resized the window): everything is dirty.
    void resize(int width, int height);
    CBitmap& frame() { return pixels; }
    const CBitmap& frame() const { return pixels; }

    // Frame coordinates.
    void invalidate(const CRect& r, bool erase);
    const CRegion& dirtyRegion() const { return dirty; }
    bool needsPaint() const { return !dirty.empty(); }
    // Paints every visible view over the dirty area, parents before their
    // children, with onEraseBackground first where erasing was asked for;
    // returns the painted rectangles (frame coordinates) and clears the dirty area.
    std::vector<CRect> paint();

    // Input from the backend, frame coordinates. A press goes to the
    // deepest visible view under the point (or the capturing view); a
    // second left press within kDoubleClickMs and 4 pixels of the first on
    // the same view is a double click. Keys go to the focused view and up
    // its parents until one handles them.
    void mouseDown(CPoint p, bool right, unsigned flags, std::uint32_t nowMs);
    void mouseUp(CPoint p, bool right, unsigned flags);
    void mouseMove(CPoint p, unsigned flags);
    bool keyDown(int key, unsigned flags);
    // The host window lost activation: capture and focus go, onCancelMode to the capturing view.
    void cancelMode();
    static constexpr std::uint32_t kDoubleClickMs = 500;

    // Fires every timer that is due at nowMs (at most once per timer per call).
    void runTimers(std::uint32_t nowMs);
    // Milliseconds until the next timer is due, or -1 with none running.
    int nextTimerIn(std::uint32_t nowMs) const;

    CView* capture() const { return captureView; }
    CView* focus() const { return focusView; }
    CView* viewAt(CPoint framePoint) const;

    // Called by CView.
    void viewDestroyed(CView* v);
    void setCapture(CView* v);
    void setFocus(CView* v);
    void setTimer(CView* v, int id, int ms);
    void killTimer(CView* v, int id);
    bool timerActive(const CView* v, int id) const;
    // The root's idea of now for timers started between runTimers calls.
    void setClock(std::uint32_t nowMs) { clock = nowMs; }

private:
    struct Timer {
        CView* view;
        int id;
        int period;
        std::uint32_t due;
    };
    void paintView(CView* v, CPoint origin, const CRegion& visibleArea);

    CBitmap pixels;
    CView* topView = nullptr;
    CRegion dirty;
    CRegion erase;
    CView* captureView = nullptr;
    CView* focusView = nullptr;
    std::vector<Timer> timers;
    std::uint32_t clock = 0;
    CView* lastClickView = nullptr;
    CPoint lastClick{};
    std::uint32_t lastClickMs = 0;
    bool lastWasDouble = false;
};

} // namespace vx::gui
