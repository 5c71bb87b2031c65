// The edit window on Windows: a plain top-level window of fixed size.
#ifdef _WIN32
#include "host/edit_window.h"

#include "host/file_io.h"

#include <windows.h>

namespace {

constexpr wchar_t kClass[] = L"VornixHostEditWindow";
// Without a sizing border or a maximize box the user cannot change the size. The same style must
// go to AdjustWindowRect and CreateWindowExW, or the client area comes out wrong.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK windowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_CLOSE) {
        // The edit loop sees the flag and closes the editor before the window goes.
        SetPropW(w, L"closed", reinterpret_cast<HANDLE>(1));
        // Returning here keeps the message from DefWindowProcW, which would destroy the window
        // under the open editor.
        return 0;
    }
    return DefWindowProcW(w, message, wp, lp);
}

// Owns the window handle: the destructor destroys the window, so the editor must be closed before
// then.
class CWin32EditWindow : public CEditWindow {
public:
    explicit CWin32EditWindow(HWND w) : window(w) {}
    ~CWin32EditWindow() override {
        // Window properties are to be removed before their window is destroyed.
        RemovePropW(window, L"closed");
        DestroyWindow(window);
    }
    void* handle() override { return window; }
    bool pump() override {
        MSG m;
        // The null window filter takes messages for all windows of this thread, including an
        // editor's child windows created on it.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return GetPropW(window, L"closed") == nullptr;
    }
    void resize(int width, int height) override {
        // Width and height mean the client area. The rectangle grows by caption and borders,
        // possibly to negative left and top, so the outer size is taken as a difference.
        RECT r{0, 0, width, height};
        AdjustWindowRect(&r, kStyle, FALSE);
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    }

private:
    HWND window;
};

} // namespace

std::unique_ptr<CEditWindow> CEditWindow::create(int width, int height, const std::string& title,
                                                 std::string& error) {
    // The static runs the registration once per process, as a second one under the same name would
    // fail. A failure is remembered too.
    static const bool registered = [] {
        WNDCLASSW c{};
        c.lpfnWndProc = windowProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        c.lpszClassName = kClass;
        return RegisterClassW(&c) != 0;
    }();
    if (!registered) {
        error = "cannot register the window class";
        return nullptr;
    }
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, kStyle, FALSE);
    HWND w = CreateWindowExW(0, kClass, file_io::widen(title).c_str(), kStyle | WS_VISIBLE, CW_USEDEFAULT,
                             CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!w) {
        error = "cannot create a window";
        return nullptr;
    }
    return std::make_unique<CWin32EditWindow>(w);
}
#endif
