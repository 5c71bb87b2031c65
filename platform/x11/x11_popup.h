#pragma once

#include "platform/x11/x11_frame.h"

#include <memory>
#include <string>

namespace vx::gui {

namespace x11 {
// [ui] The top-level window (the one the window manager manages) that holds
// w: the first of w and its ancestors with WM_STATE, else the one just
// below the root.
::Window topLevelOf(::Display* d, ::Window w);
} // namespace x11

// A dialog's own top-level window on a display connection of its own:
// transient for the host's window, a modal dialog to the window manager,
// of a fixed size, with the window manager's title bar and close box (which
// cancels, through closeRequested). It holds the X keyboard focus from the
// moment it shows, and gives it back to the window that had it before it
// was opened when it is hidden or destroyed.
class CX11Popup : public CX11Frame {
public:
    // [ui] nullptr when the display cannot be opened.
    static std::unique_ptr<CX11Popup> open(const char* displayName, ::Window owner, const CRect& place,
                                           const std::string& title);
    ~CX11Popup() override;

    void moveBy(int dx, int dy) override;
    void raise() override;
    void hide() override;
    // Where it asked to be, in root coordinates (the window manager's frame
    // goes around it).
    CPoint position() const { return at; }

protected:
    void handle(const XEvent& e) override;

private:
    CX11Popup(::Display* d, ::Window root, ::Window w, const CRect& place);

    CPoint at;
    Atom protocols = None;
    Atom deleteWindow = None;
    bool shown = true;
};

} // namespace vx::gui
