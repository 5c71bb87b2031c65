#pragma once

// A top-level window that stands for a Windows host's, and the editor of an
// instance opened in it, driven by the test's own message loop.
#include "platform/sys/clock.h"
#include "tests/editor/editor_harness.h"

#include <windows.h>

namespace vxtest {

inline void pumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// A top-level window that stands for the host's.
class CHostWindow {
public:
    CHostWindow() {
        static const bool registered = [] {
            WNDCLASSW c{};
            c.lpfnWndProc = DefWindowProcW;
            c.hInstance = GetModuleHandleW(nullptr);
            c.lpszClassName = L"VornixTestHost";
            return RegisterClassW(&c) != 0;
        }();
        (void)registered;
        window = CreateWindowExW(0, L"VornixTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 820,
                                 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        pumpMessages();
    }
    ~CHostWindow() {
        if (window) DestroyWindow(window);
    }
    void destroy() {
        DestroyWindow(window);
        window = nullptr;
        pumpMessages();
    }
    HWND editorWindow() const { return FindWindowExW(window, nullptr, L"VornixEditorFrame", nullptr); }
    HWND window = nullptr;
};

struct CWindowedEditor {
    explicit CWindowedEditor(CHostWindow& w) : host(w) {}
    bool open() { return h.dispatch(vst2::effEditOpen, 0, 0, host.window) == 1; }
    void idleFor(std::uint32_t ms) {
        const std::uint32_t start = vx::sys::timeMs();
        do {
            pumpMessages();
            h.dispatch(vst2::effEditIdle);
            Sleep(10);
        } while (vx::sys::timeMs() - start < ms);
    }
    CHostWindow& host;
    CEditorHarness h;
};

} // namespace vxtest
