#pragma once

#include "platform/gui/native_frame.h"

#include <windows.h>

#include <cstdint>
#include <memory>

namespace vx::gui {

class CWin32DropTarget;

// The editor's frame in a child window of the host's HWND: the frame is
// copied to the window as a 32-bit DIB, and the window's messages (which
// the host's own message loop dispatches) go to the root at once. A 10 ms
// window timer runs the root's timers and repaints between host idles. It
// takes the keyboard focus only while the focused view needs it, so a click
// on the panel leaves the host's shortcuts working.
class CWin32Frame : public CNativeFrame {
public:
    static constexpr UINT_PTR kTickTimer = 1;
    static constexpr UINT kTickMs = 10;

    // [ui] nullptr when the handle is no window.
    static std::unique_ptr<CWin32Frame> open(HWND hostWindow, int width, int height);
    ~CWin32Frame() override;

    void present(const std::vector<CRect>& painted) override;
    bool pump() override { return hwnd != nullptr; }
    std::uint32_t nowMs() override;
    void resize(int width, int height) override;
    void* systemHandle() override { return hwnd; }
    // The window's DPI where it is DPI-aware (platform/win32/window_dpi.h).
    CScale systemScale() override;

    HWND window() const { return hwnd; }
    // Files dragged onto the window (platform/win32/win32_drop.h); null once it is gone.
    CWin32DropTarget* dropTarget() const { return drops; }

private:
    CWin32Frame(int width, int height) : CNativeFrame(width, height) {}
    static LRESULT CALLBACK windowProc(HWND w, UINT message, WPARAM wp, LPARAM lp);
    LRESULT handle(HWND w, UINT message, WPARAM wp, LPARAM lp);
    void blit(HDC dc, const CRect& r);
    // WM_MOUSEWHEEL and WM_MOUSEHWHEEL: false when the pointer is not over
    // our window, so the message goes on to the host's.
    bool wheel(WPARAM wp, LPARAM lp, bool horizontal);
    // Input changed the tree: repaint now and follow its capture.
    void afterInput();
    // The focus follows the tree's: taken when a view that needs it gets
    // the focus or a press lands on one, given back to the window that had
    // it when that ends.
    void keyboardNeeded(bool needed) override;
    void followKeyboard(bool pressed);
    void giveFocusBack();

    void releaseDrops();

    HWND hwnd = nullptr;
    CWin32DropTarget* drops = nullptr;
    HWND focusBefore = nullptr;
    bool focusTaken = false;
};

} // namespace vx::gui
