#include "platform/win32/window_dpi.h"

namespace vx::gui {

namespace {

// Looked up at run time: older systems (and some Wine versions) lack them.
using DpiForWindow = UINT(WINAPI*)(HWND);
using AwarenessContextOf = void*(WINAPI*)(HWND);
using AwarenessOf = int(WINAPI*)(void*);

template <class F> F user32(const char* name) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

} // namespace

CScale windowDpiScale(HWND window) {
    static const auto dpiFor = user32<DpiForWindow>("GetDpiForWindow");
    static const auto contextOf = user32<AwarenessContextOf>("GetWindowDpiAwarenessContext");
    static const auto awarenessOf = user32<AwarenessOf>("GetAwarenessFromDpiAwarenessContext");
    if (!window || !dpiFor || !contextOf || !awarenessOf) return {};
    // 0: unaware, the system scales the window's pixels itself.
    if (awarenessOf(contextOf(window)) <= 0) return {};
    const UINT dpi = dpiFor(window);
    if (dpi == 0) return {};
    return CScale(int((dpi * 100 + 48) / 96));
}

} // namespace vx::gui
