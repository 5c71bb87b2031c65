/*
 * Opens a child window inside the host's window, turns its messages into calls on the root and
 * copies the root's bitmap to the screen. The window procedure finds the frame through a pointer
 * kept in the window's user data, and handle passes mouse, key and timer messages to the root.
 * Those paths then call afterInput, which matches the system's mouse capture to the root's and
 * paints what changed. A null hwnd marks a window not yet made or already destroyed, so methods
 * such as present and afterInput test it first.
 */
#include "platform/win32/win32_frame.h"

#include "platform/gui/view.h"
#include "platform/sys/clock.h"
#include "platform/win32/win32_drop.h"
#include "platform/win32/window_dpi.h"

#include <windowsx.h>

#include <atomic>

#ifndef WM_MOUSEHWHEEL
#define WM_MOUSEHWHEEL 0x020E
#endif

namespace vx::gui {

namespace {

constexpr wchar_t kClassName[] = L"VornixEditorFrame";
// The class is registered while any frame lives: a library unloaded and
// loaded again must not find a class whose procedure is gone.
std::atomic<int> liveFrames{0};

// Found from an address inside this module, because GetModuleHandle(nullptr) would name the host's
// executable when this code runs in a library. The unchanged reference count means there is no
// FreeLibrary to pair with it.
HINSTANCE thisModule() {
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&liveFrames), &m);
    return m;
}

unsigned flagsOf(WPARAM wp) {
    unsigned f = 0;
    if (wp & MK_LBUTTON) f |= kLeftButton;
    if (wp & MK_RBUTTON) f |= kRightButton;
    if (wp & MK_SHIFT) f |= kShift;
    if (wp & MK_CONTROL) f |= kControl;
    return f;
}

// Key messages carry no modifier bits in wParam, so they are asked for here. A held key sets the
// high bit of the SHORT, which makes it negative.
unsigned keyFlags() {
    unsigned f = 0;
    if (GetKeyState(VK_SHIFT) < 0) f |= kShift;
    if (GetKeyState(VK_CONTROL) < 0) f |= kControl;
    return f;
}

// Returns 0 for a key not handled here, and WM_KEYDOWN then goes on to DefWindowProcW.
int keyOf(WPARAM vk) {
    switch (vk) {
    case VK_DELETE:
        return kKeyDelete;
    case VK_LEFT:
        return kKeyLeft;
    case VK_RIGHT:
        return kKeyRight;
    case VK_UP:
        return kKeyUp;
    case VK_DOWN:
        return kKeyDown;
    case VK_HOME:
        return kKeyHome;
    case VK_END:
        return kKeyEnd;
    case VK_PRIOR:
        return kKeyPageUp;
    case VK_NEXT:
        return kKeyPageDown;
    default:
        return 0;
    }
}

// The macros keep the sign: during a capture the pointer may be left of or above the window, and a
// low word of 0xFFFB must read as -5, not 65531.
CPoint pointOf(LPARAM lp) {
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

} // namespace

std::unique_ptr<CWin32Frame> CWin32Frame::open(HWND hostWindow, int width, int height) {
    if (!hostWindow || !IsWindow(hostWindow) || width <= 0 || height <= 0) return nullptr;
    const HINSTANCE module = thisModule();
    // Counted before the frame exists, since the destructor lowers the count on every path from
    // here, a failed window included. The argument checks above return before it, so they leave it
    // balanced.
    if (liveFrames.fetch_add(1) == 0) {
        WNDCLASSW c{};
        c.lpfnWndProc = &CWin32Frame::windowProc;
        c.hInstance = module;
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        c.lpszClassName = kClassName;
        RegisterClassW(&c);
    }
    // The frame must exist first: CreateWindowExW sends WM_NCCREATE before it returns, and that
    // message stores this pointer. During those first messages the frame's hwnd is still null.
    std::unique_ptr<CWin32Frame> frame(new CWin32Frame(width, height));
    frame->hwnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                  height, hostWindow, reinterpret_cast<HMENU>(1), module, frame.get());
    if (!frame->hwnd) return nullptr; // the destructor unregisters
    SetTimer(frame->hwnd, kTickTimer, kTickMs, nullptr);
    frame->drops = CWin32DropTarget::attach(frame->hwnd, frame->root());
    return frame;
}

CWin32Frame::~CWin32Frame() {
    releaseDrops();
    giveFocusBack();
    if (hwnd) {
        // Our window goes first; its messages must not reach a half-gone frame.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
    // Comes after DestroyWindow, because a class cannot be unregistered while a window of it
    // exists.
    if (liveFrames.fetch_sub(1) == 1) UnregisterClassW(kClassName, thisModule());
}

// Runs from WM_DESTROY and again from the destructor. The member is cleared before detach, so a
// second call, or a message handled meanwhile, finds null.
void CWin32Frame::releaseDrops() {
    if (!drops) return;
    CWin32DropTarget* d = drops;
    drops = nullptr;
    d->detach();
}

std::uint32_t CWin32Frame::nowMs() {
    return vx::sys::timeMs();
}

CScale CWin32Frame::systemScale() {
    return windowDpiScale(hwnd);
}

void CWin32Frame::resize(int width, int height) {
    CNativeFrame::resize(width, height);
    // The window holds the frame's device pixels.
    if (hwnd)
        SetWindowPos(hwnd, nullptr, 0, 0, root().frame().width(), root().frame().height(),
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

// The argument is not used, as followKeyboard asks the root itself. Passing false means that focus
// lost to another window is not pulled back until a press.
void CWin32Frame::keyboardNeeded(bool) {
    followKeyboard(false);
}

void CWin32Frame::followKeyboard(bool pressed) {
    if (!hwnd) return;
    const bool needed = root().keyboardNeeded();
    if (needed && (pressed || !focusTaken)) {
        const HWND now = GetFocus();
        if (now != hwnd) {
            // Remembered just when the focus was elsewhere, so focusBefore cannot become our own
            // window. GetFocus gives null if another thread has the focus; giveFocusBack then
            // falls back to the parent.
            focusBefore = now;
            SetFocus(hwnd);
        }
        // Asked again rather than assumed, since SetFocus can fail.
        focusTaken = GetFocus() == hwnd;
    } else if (!needed && focusTaken) {
        giveFocusBack();
    }
}

void CWin32Frame::giveFocusBack() {
    if (!focusTaken) return;
    focusTaken = false;
    // Someone else took it meanwhile: theirs it stays.
    if (!hwnd || GetFocus() != hwnd) return;
    SetFocus(focusBefore && IsWindow(focusBefore) ? focusBefore : GetParent(hwnd));
}

void CWin32Frame::blit(HDC dc, const CRect& part) {
    const CBitmap& f = root().frame();
    // Clipping comes before f.row and the copy, so a rectangle reaching past the bitmap cannot
    // read outside it.
    const CRect r = part.intersect(f.bounds());
    if (r.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The full frame width, not the rectangle's: GDI steps from row to row by this width times
    // four bytes, so the bitmap's rows must lie that far apart. For a part from (100, 50) to (300,
    // 90), the picture is 40 rows starting at row 50, and 200 pixels are taken from source x 100.
    info.bmiHeader.biWidth = f.width();
    info.bmiHeader.biHeight = -r.height(); // top-down rows, starting at the rectangle's first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The rows of the rectangle only, as their own top-down picture: no
    // doubt about where a source y counts from.
    SetDIBitsToDevice(dc, r.left, r.top, DWORD(r.width()), DWORD(r.height()), r.left, 0, 0, UINT(r.height()),
                      f.row(r.top), &info, DIB_RGB_COLORS);
}

void CWin32Frame::present(const std::vector<CRect>& painted) {
    if (!hwnd || painted.empty()) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    for (const CRect& r : painted) blit(dc, r);
    ReleaseDC(hwnd, dc);
}

bool CWin32Frame::wheel(WPARAM wp, LPARAM lp, bool horizontal) {
    if (!hwnd) return false;
    // The point comes in screen coordinates.
    POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd, &at);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (!PtInRect(&client, at)) return false;
    // HIWORD is unsigned, so the cast restores the direction: 0xFF88 becomes -120.
    const int delta = short(HIWORD(wp));
    // mouseWheel takes no time, unlike mouseDown, so the root's clock is set beforehand.
    root().setClock(nowMs());
    root().mouseWheel({at.x, at.y}, delta, horizontal, flagsOf(LOWORD(wp)));
    afterInput();
    return true;
}

void CWin32Frame::afterInput() {
    if (!hwnd) return;
    const bool held = root().capture() != nullptr;
    if (held && GetCapture() != hwnd) SetCapture(hwnd);
    // ReleaseCapture sends WM_CAPTURECHANGED back into handle at once. The root's capture is
    // already null by then, so that case does nothing and the calls do not loop.
    if (!held && GetCapture() == hwnd) ReleaseCapture();
    if (root().needsPaint()) present(root().paint());
}

LRESULT CALLBACK CWin32Frame::windowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Still null for a message that precedes WM_NCCREATE, and again once the destructor has
    // cleared it; the default procedure answers those.
    auto* frame = reinterpret_cast<CWin32Frame*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (!frame) return DefWindowProcW(w, message, wp, lp);
    return frame->handle(w, message, wp, lp);
}

LRESULT CWin32Frame::handle(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background is erased, which avoids a flash before the frame's pixels cover
        // it.
        return 1;
    case kDpiChanged:
    case kDpiChangedAfterParent:
        // Moved to a monitor of another DPI (or the system's setting changed).
        if (systemScaleChanged) systemScaleChanged(windowDpiScale(w));
        return 0;
    case WM_PAINT: {
        // BeginPaint also marks the area as valid; without it Windows would keep sending WM_PAINT.
        // The bitmap is copied as it stands, with no repaint of the root.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        blit(dc, {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
        EndPaint(w, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        root().mouseDown(pointOf(lp), message == WM_RBUTTONDOWN, flagsOf(wp), nowMs());
        // Follows mouseDown, because the press may move the root's focus, which decides whether
        // the keyboard is needed.
        followKeyboard(true);
        afterInput();
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        root().mouseUp(pointOf(lp), message == WM_RBUTTONUP, flagsOf(wp));
        afterInput();
        return 0;
    case WM_MOUSEMOVE:
        root().mouseMove(pointOf(lp), flagsOf(wp));
        afterInput();
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (wheel(wp, lp, message == WM_MOUSEHWHEEL)) return 0;
        break;
    case WM_KEYDOWN:
        if (const int key = keyOf(wp)) {
            root().keyDown(key, keyFlags());
            afterInput();
            return 0;
        }
        break;
    case WM_CHAR:
        // From Backspace (0x08) to the tilde (0x7e), characters go to the root as their codes, so
        // "A" arrives as 65. Delete comes through WM_KEYDOWN instead.
        if (wp >= 0x08 && wp < 0x7f) {
            root().keyDown(int(wp), keyFlags());
            afterInput();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd && root().capture()) {
            root().setCapture(nullptr);
            afterInput();
        }
        return 0;
    case WM_CANCELMODE:
        root().cancelMode();
        afterInput();
        // Goes on to DefWindowProcW, which does the system's own part of the cancelling.
        break;
    case WM_TIMER:
        if (wp == kTickTimer) {
            root().runTimers(nowMs());
            afterInput();
            // May close the editor: nothing of the frame is touched after it.
            if (hostIdle) {
                // Called through a copy, since closing the editor would destroy the member
                // function object while it runs.
                const std::function<void()> idle = hostIdle;
                idle();
            }
            return 0;
        }
        break;
    case WM_DROPFILES:
        if (drops) {
            drops->dropFiles(reinterpret_cast<HDROP>(wp));
            afterInput();
        } else {
            DragFinish(reinterpret_cast<HDROP>(wp));
        }
        return 0;
    case CWin32DropTarget::kDropMessage:
        // The message was posted, so the target may be gone when it arrives.
        if (drops) drops->dropPosted();
        afterInput();
        return 0;
    case WM_DESTROY:
        // The host destroyed its window, and ours with it.
        releaseDrops();
        KillTimer(w, kTickTimer);
        // Makes pump return false and keeps the destructor from destroying the window a second
        // time.
        hwnd = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(w, message, wp, lp);
}

} // namespace vx::gui
