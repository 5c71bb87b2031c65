#pragma once

#include "platform/gui/native_frame.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace vx::gui {

// The editor's frame inside the X11 window a Linux host passes at open: a
// child window on a display connection of our own, the frame put there
// with XPutImage, and the window's events handed to the root from the
// host's idle calls (never waiting for one).
class CX11Frame : public CNativeFrame {
public:
    // [ui] nullptr when there is no display or the handle is no window of it.
    static std::unique_ptr<CX11Frame> open(::Window hostWindow, int width, int height);
    ~CX11Frame() override;

    void present(const std::vector<CRect>& painted) override;
    bool pump() override;
    std::uint32_t nowMs() override;
    void resize(int width, int height) override;

    ::Window window() const { return child; }
    ::Display* display() const { return connection; }

private:
    CX11Frame(::Display* d, ::Window parent, ::Window w, int width, int height);
    void makeImage();
    void dropImage();
    void handle(const XEvent& e);
    // Buttons 4 and 5 (6 and 7) are the wheel's notches up and down (left
    // and right); the wheel takes no keyboard focus.
    static bool isWheel(const XButtonEvent& b);
    void wheel(const XButtonEvent& b);

    ::Display* connection;
    // The host's window, the parent of child.
    [[maybe_unused]] ::Window host;
    ::Window child;
    GC gc = nullptr;
    XImage* image = nullptr;
    bool gone = false;
    // A visual whose pixels are 0x00RRGGBB words takes the frame as it is.
    bool directPixels = false;
};

} // namespace vx::gui
