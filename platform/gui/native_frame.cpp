/*
 * Tests for a headless parent first; only when that test passes is the handle cast to
 * VxHeadlessParent and dereferenced, otherwise the platform's backend gets it.
 */
#include "platform/gui/native_frame.h"

#include "platform/gui/headless_frame.h"
#include "platform/gui/platform_frame.h"

namespace vx::gui {

std::unique_ptr<CNativeFrame> openNativeFrame(void* hostWindow, int width, int height) {
    if (CHeadlessFrame::isHeadlessParent(hostWindow))
        return std::make_unique<CHeadlessFrame>(*static_cast<VxHeadlessParent*>(hostWindow), width, height);
    return detail::openPlatformFrame(hostWindow, width, height);
}

} // namespace vx::gui
