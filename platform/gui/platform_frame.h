#pragma once

#include "platform/gui/native_frame.h"

#include <cstddef>
#include <memory>

// What each backend (platform/win32, platform/x11, platform/headless)
// supplies to openNativeFrame.
namespace vx::gui::detail {

// [ui] A frame inside the host's native window, or nullptr when this
// backend cannot use the handle.
std::unique_ptr<CNativeFrame> openPlatformFrame(void* hostWindow, int width, int height);
// [any] Copies bytes from p to out when they can be read without a fault,
// else returns false: a host window handle is any number, and only a
// headless parent is memory of ours. The copy is made by the system, never
// by a load of ours that could fault (or trip a sanitizer's shadow).
bool readMemory(const void* p, void* out, std::size_t bytes);

} // namespace vx::gui::detail
