#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/window_root.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vx::gui {

// The host's window as the editor sees it: a backend that shows our frame
// inside it and feeds the window tree the host's input and clock. Every
// call is [ui] and none blocks.
class CNativeFrame {
public:
    virtual ~CNativeFrame() = default;
    CWindowRoot& root() { return tree; }
    // Shows the frame parts root().paint() reported.
    virtual void present(const std::vector<CRect>& painted) = 0;
    // Hands pending input to the root; false once the host destroyed its window.
    virtual bool pump() = 0;
    // The clock the root's timers and the editor's refresh throttle run on.
    virtual std::uint32_t nowMs() = 0;
    // The frame's size follows the host window (sizeWindow, a user's drag).
    virtual void resize(int width, int height) { tree.resize(width, height); }
    // The system's own window of the frame (an HWND), which the system's
    // dialogs take as their owner; nullptr where there is none.
    virtual void* systemHandle() { return nullptr; }

protected:
    CNativeFrame(int width, int height) : tree(width, height) {}

private:
    CWindowRoot tree;
};

// A frame for the window the host passed to the editor: the headless one
// when it is a headless parent (platform/gui/headless_parent.h), the
// platform's own otherwise; nullptr when no backend can use the handle.
std::unique_ptr<CNativeFrame> openNativeFrame(void* hostWindow, int width, int height);

} // namespace vx::gui
