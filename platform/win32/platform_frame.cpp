#include "platform/gui/platform_frame.h"

#include "platform/win32/win32_frame.h"

#include <cstdint>
#include <cstring>
#include <windows.h>

namespace vx::gui::detail {

// A Windows host passes its HWND as the handle.
std::unique_ptr<CNativeFrame> openPlatformFrame(void* hostWindow, int width, int height) {
    return CWin32Frame::open(static_cast<HWND>(hostWindow), width, height);
}

bool readMemory(const void* p, void* out, std::size_t bytes) {
    if (!p || !out || bytes == 0) return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t end = at + bytes;
    if (end < at) return false;
    // A window handle is a small number that is rarely committed memory;
    // VirtualQuery tells without touching it.
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info) return false;
        if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) ||
            !(info.Protect & readable))
            return false;
        at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    std::memcpy(out, p, bytes);
    return true;
}

} // namespace vx::gui::detail
