#include "platform/gui/platform_frame.h"

#include "platform/x11/x11_frame.h"

#include <cstdint>

namespace vx::gui::detail {

// A Linux host passes its X11 window id as the handle.
std::unique_ptr<CNativeFrame> openPlatformFrame(void* hostWindow, int width, int height) {
    return CX11Frame::open(::Window(reinterpret_cast<std::uintptr_t>(hostWindow)), width, height);
}

} // namespace vx::gui::detail
