#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/window_root.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::gui {

// The host's window as the editor sees it: a backend that shows our frame
// inside it and feeds the window tree the host's input and clock; or a
// top-level window of our own that such a frame opened for a dialog
// (openPopup). The system's keyboard focus stays with the host's window
// unless the focused view needs it (CView::needsKeyboard), and goes back to
// the window that had it when that ends. Every call is [ui] and none blocks.
class CNativeFrame : protected CKeyboardFollower {
public:
    virtual ~CNativeFrame() { tree.setKeyboardFollower(nullptr); }
    CWindowRoot& root() { return tree; }
    // Shows the frame parts root().paint() reported.
    virtual void present(const std::vector<CRect>& painted) = 0;
    // Hands pending input to the root; false once the host destroyed its window.
    virtual bool pump() = 0;
    // The clock the root's timers and the editor's refresh throttle run on.
    virtual std::uint32_t nowMs() = 0;
    // The frame's logical size follows the host window (sizeWindow, a
    // user's drag); the system window takes the frame's device size.
    virtual void resize(int width, int height) { tree.resize(width, height); }
    // A new scale for the same logical size: the frame and the system
    // window grow or shrink with it.
    void setScale(CScale scale) {
        tree.setScale(scale, tree.width(), tree.height());
        resize(tree.width(), tree.height());
    }
    // The system's own scale of the window (its DPI on Windows), and the
    // callback that hears of a change of it; the editor decides what to make
    // of it.
    virtual CScale systemScale() { return {}; }
    std::function<void(CScale)> systemScaleChanged;
    // The system's own window of the frame (an HWND), which the system's
    // dialogs take as their owner; nullptr where there is none.
    virtual void* systemHandle() { return nullptr; }
    // A descriptor that is readable when input waits (a host's run loop
    // watches it and calls the editor's idle); -1 where there is none.
    virtual int eventDescriptor() { return -1; }
    // For hosts that make no idle calls (VST 3 on Windows): the backend's own
    // tick calls this where it can; the editor's idle goes here.
    std::function<void()> hostIdle;

    // A top-level window for a dialog of this client size, titled, transient
    // for the host's window, centred on this frame and kept on the screen;
    // it holds the keyboard while it is shown, and keeping the editor's input
    // away meanwhile is the caller's part. nullptr where the backend shows no
    // windows of its own (the headless frame) or the system refused one.
    virtual std::unique_ptr<CNativeFrame> openPopup(int width, int height, const std::string& title) {
        (void)width, (void)height, (void)title;
        return nullptr;
    }
    // For a popup: moves it on the screen, brings it to the front with the
    // keyboard, takes it off the screen at once (the object may still be
    // inside its own pump, so it is freed later).
    virtual void moveBy(int dx, int dy) { (void)dx, (void)dy; }
    virtual void raise() {}
    virtual void hide() {}
    // For a popup: the user asked the system to close it (from pump).
    std::function<void()> closeRequested;

protected:
    CNativeFrame(int width, int height) : tree(width, height) { tree.setKeyboardFollower(this); }
    // CKeyboardFollower: a backend with a keyboard focus of its own follows the tree's.
    void keyboardNeeded(bool needed) override { (void)needed; }

private:
    CWindowRoot tree;
};

// A frame for the window the host passed to the editor: the headless one
// when it is a headless parent (platform/gui/headless_parent.h), the
// platform's own otherwise; nullptr when no backend can use the handle.
std::unique_ptr<CNativeFrame> openNativeFrame(void* hostWindow, int width, int height);

} // namespace vx::gui
