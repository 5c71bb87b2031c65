#pragma once

#include "platform/gui/native_frame.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vx::gui {

class CX11DropTarget;

// The editor's frame inside the X11 window a Linux host passes at open: a
// child window on a display connection of our own, the frame put there
// with XPutImage, and the window's events handed to the root from the
// host's idle calls (never waiting for one). It takes the X keyboard focus
// only while the focused view needs it, so a click on the panel leaves the
// host's shortcuts working.
class CX11Frame : public CNativeFrame {
public:
    // [ui] nullptr when there is no display or the handle is no window of it.
    static std::unique_ptr<CX11Frame> open(::Window hostWindow, int width, int height);
    ~CX11Frame() override;

    void present(const std::vector<CRect>& painted) override;
    bool pump() override;
    std::uint32_t nowMs() override;
    void resize(int width, int height) override;
    int eventDescriptor() override;
    // A dialog's own top-level window (platform/x11/x11_popup.h).
    std::unique_ptr<CNativeFrame> openPopup(int width, int height, const std::string& title) override;

    ::Window window() const { return child; }
    ::Display* display() const { return connection; }
    // Files dragged onto the frame (platform/x11/x11_drop.h); null in a popup.
    const CX11DropTarget* dropTarget() const { return drops.get(); }

protected:
    // What the frame's window takes; its keys only while it holds the focus.
    static constexpr long kEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                    StructureNotifyMask | FocusChangeMask;

    CX11Frame(::Display* d, ::Window parent, ::Window w, int width, int height);
    virtual void handle(const XEvent& e);
    bool isGone() const { return gone; }

    // The X focus follows the tree's (a popup holds it throughout): taken
    // when a view that needs it gets the focus or a press lands on one,
    // given back to the window that had it when that ends.
    void keyboardNeeded(bool needed) override;
    void followKeyboard(bool pressed);
    void takeFocus();
    void giveFocusBack();
    void selectKeys(bool on);
    // Someone moved the focus to or from us.
    void focusMoved();
    // Where the focus is before it is taken (a popup remembers it before it shows).
    void rememberFocus();
    bool holdsKeyboard = false;
    bool focusTaken = false;

private:
    void makeImage();
    void dropImage();
    // Buttons 4 and 5 (6 and 7) are the wheel's notches up and down (left
    // and right); the wheel takes no keyboard focus.
    static bool isWheel(const XButtonEvent& b);
    void wheel(const XButtonEvent& b);

    std::unique_ptr<CX11DropTarget> drops;
    ::Display* connection;
    // The host's window, the parent of child.
    ::Window host;
    ::Window child;
    ::Window focusBefore = None;
    int revertBefore = RevertToParent;
    GC gc = nullptr;
    XImage* image = nullptr;
    bool gone = false;
    // A visual whose pixels are 0x00RRGGBB words takes the frame as it is.
    bool directPixels = false;
};

} // namespace vx::gui
