#include "platform/gui/platform_frame.h"

#include <cstdint>
#include <windows.h>

namespace vx::gui::detail {

// The Win32 frame comes later: until then only headless parents are served.
std::unique_ptr<CNativeFrame> openPlatformFrame(void* hostWindow, int width, int height) {
    (void)hostWindow, (void)width, (void)height;
    return nullptr;
}

bool readableMemory(const void* p, std::size_t bytes) {
    if (!p || bytes == 0) return false;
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
    return true;
}

} // namespace vx::gui::detail
