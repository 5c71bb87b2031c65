// The editor in a child of a real host window, as a Windows host opens it:
// the same pixels as the headless frame, the mouse through window messages,
// the keyboard focus left with the host's window unless a view types, and a
// host window destroyed without closing the editor.
#include <gtest/gtest.h>

#include "tests/support/typing_view.h"
#include "tests/win32_editor/win32_test_host.h"

#include <string>
#include <vector>

namespace {

using vxtest::CEditorHarness;

using vxtest::CHostWindow;
using vxtest::CWindowedEditor;

TEST(Win32Editor, ShowsInAChildOfTheHostWindowWhatTheHeadlessFrameShows) {
    CHostWindow host;
    ASSERT_NE(host.window, nullptr);
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(2300); // the splash of the first opening
    ASSERT_TRUE(CEditor::processPastSplash());
    const HWND child = host.editorWindow();
    ASSERT_NE(child, nullptr);
    RECT r{};
    GetClientRect(child, &r);
    EXPECT_EQ(r.right - r.left, 784);
    EXPECT_EQ(r.bottom - r.top, 546);

    CEditorHarness headless;
    headless.openPanel();
    headless.run(200);
    // Read the window's pixels back through a DIB section.
    HDC windowDc = GetDC(child);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 784;
    // A negative height makes the bitmap top-down, so pixel (x, y) is px[y * 784 + x]; at 32 bits
    // a row needs no padding.
    info.bmiHeader.biHeight = -546;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, 784, 546, windowDc, 0, 0, SRCCOPY);
    // GDI may batch its calls; without the flush the bits could be read before the copy has
    // reached them.
    GdiFlush();
    int differing = 0;
    const auto* px = static_cast<const std::uint32_t*>(bits);
    // Mismatches are counted rather than checked one by one, as a bad frame could otherwise report
    // 428,064 failures. The mask drops the top byte, which holds no colour.
    for (int y = 0; y < 546; ++y)
        for (int x = 0; x < 784; ++x)
            if ((px[y * 784 + x] & 0xffffff) != headless.pixel(x, y)) ++differing;
    // The bitmap has to be out of the device context before DeleteObject can delete it.
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(child, windowDc);
    EXPECT_EQ(differing, 0);
}

TEST(Win32Editor, AKnobDraggedInTheWindowMovesItsParameter) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const HWND child = host.editorWindow();
    ASSERT_NE(child, nullptr);
    CKnob& knob = editor.h.engine().controls.synthDecayKnob;
    editor.h.plugin->setParameter(2, 0.5f);
    const int x = knob.x() + 14, y = knob.y() + 15;
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // Thirty pixels up add 0.3, a hundredth of the range per pixel, so 0.5 becomes 0.8.
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 30));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(x, y - 30));
    editor.idleFor(50);
    EXPECT_NEAR(editor.h.plugin->getParameter(2), 0.8f, 1e-6f);
}

TEST(Win32Editor, TheWheelTurnsTheKnobUnderThePointerInWholeNotches) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    // Whether the splash still runs depends on the tests run before in this process, so the wait
    // is long only when it has not passed yet.
    editor.idleFor(CEditor::processPastSplash() ? 100 : 2300);
    const HWND child = host.editorWindow();
    ASSERT_NE(child, nullptr);
    CKnob& knob = editor.h.engine().controls.synthDecayKnob;
    editor.h.plugin->setParameter(2, 0.5f);
    // The list is shared between tests, and the check at the end needs it to hold the reports of
    // this one.
    vxtest::automations.clear();
    // The wheel's point comes in screen coordinates; its delta in 120ths.
    auto turn = [&](UINT message, int x, int y, int delta, WPARAM keys) {
        POINT at{x, y};
        ClientToScreen(child, &at);
        // The high word carries the signed delta and the low word the keys. Going through short
        // keeps the sign: -120 is sent as 0xFF88.
        SendMessageW(child, message, MAKEWPARAM(keys, WORD(short(delta))), MAKELPARAM(at.x, at.y));
    };
    const int x = knob.x() + 14, y = knob.y() + 15;
    struct Case {
        const char* what;
        UINT message;
        int x, y;
        std::vector<int> deltas;
        WPARAM keys;
        float expected;
    };
    // The cases build on each other and cannot be reordered: 0.5 + 0.01 = 0.51, two halves give
    // 0.52, Shift takes 0.001 off for 0.519, and the last two leave that value. Column 800 lies
    // past the 784-pixel panel.
    const Case cases[] = {
        {"a notch up", WM_MOUSEWHEEL, x, y, {120}, 0, 0.51f},
        {"two halves make a notch", WM_MOUSEWHEEL, x, y, {60, 60}, 0, 0.52f},
        {"Shift: a thousandth down", WM_MOUSEWHEEL, x, y, {-120}, MK_SHIFT, 0.519f},
        {"a tilt turns no knob", 0x020E, x, y, {240}, 0, 0.519f},
        {"outside the editor: the host's", WM_MOUSEWHEEL, 800, 20, {360}, 0, 0.519f},
    };
    for (const Case& c : cases) {
        for (int d : c.deltas) turn(c.message, c.x, c.y, d, c.keys);
        editor.idleFor(30);
        EXPECT_NEAR(knob.get(), c.expected, 1e-6f) << c.what;
    }
    ASSERT_FALSE(vxtest::automations.empty());
    EXPECT_EQ(vxtest::automations.back(), (std::pair<std::int32_t, float>{2, knob.get()}));
    EXPECT_NE(GetFocus(), child) << "the wheel takes no keyboard focus";
}

using vxtest::CTypingView;

// Pumping the queue after the two calls lets the windows handle the focus change before a test
// reads GetFocus or sends a click.
void focusHost(HWND host) {
    SetForegroundWindow(host);
    SetFocus(host);
    vxtest::pumpMessages();
}

TEST(Win32Editor, GesturesOnThePanelLeaveTheKeyboardWithTheHostWindow) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const HWND child = host.editorWindow();
    ASSERT_NE(child, nullptr);
    const CKnob& knob = editor.h.engine().controls.synthDecayKnob;
    const int x = knob.x() + 14, y = knob.y() + 15;
    editor.h.plugin->setParameter(2, 0.5f);
    focusHost(host.window);
    ASSERT_EQ(GetFocus(), host.window);
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y - 30));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(x, y - 30));
    SendMessageW(child, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    SendMessageW(child, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    editor.idleFor(50);
    // Shows that the drag did reach the knob, so the focus did not stay put merely because the
    // messages were ignored.
    EXPECT_NEAR(editor.h.plugin->getParameter(2), 0.8f, 1e-6f);
    EXPECT_EQ(GetFocus(), host.window) << "the host's shortcuts still reach it";
}

TEST(Win32Editor, AViewThatTypesHoldsTheKeyboardWhileItHasTheFocusAndThenGivesItBack) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const HWND child = host.editorWindow();
    ASSERT_NE(child, nullptr);
    CTypingView field;
    // The field is a view in the frame, and the clicks at (350, 310) fall inside it. Windows'
    // focus therefore goes to the child window, which passes WM_CHAR on to the view.
    ASSERT_TRUE(field.create(editor.h.editor().nativeFrame()->root().top(), {300, 300, 400, 320}));
    focusHost(host.window);

    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 310));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(350, 310));
    EXPECT_EQ(GetFocus(), child);
    SendMessageW(child, WM_CHAR, '7', 0);
    EXPECT_EQ(field.typed, "7");

    // The user goes to the host and comes back: the field takes it again.
    focusHost(host.window);
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 310));
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(350, 310));
    EXPECT_EQ(GetFocus(), child);

    // destroy runs while the field holds the focus. The child window stays open, so the focus has
    // to be handed back rather than lost along with a window.
    field.destroy();
    EXPECT_EQ(GetFocus(), host.window) << "back to the window that had it";
}

TEST(Win32Editor, ARealWindowKeepsTheSystemsDialogs) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    EXPECT_EQ(editor.h.editor().dialogLayer(), nullptr);
    EXPECT_EQ(editor.h.engine().dialogHost, nullptr);
}

TEST(Win32Editor, AHostWindowDestroyedUnderTheEditorEndsItQuietly) {
    CHostWindow host;
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(50);
    // Destroying the parent takes the child window with it, and no effEditClose is sent. The idle
    // calls that follow still reach the instance, as a host's timer might.
    host.destroy();
    editor.idleFor(50);
    EXPECT_EQ(editor.h.editor().nativeFrame(), nullptr);
    EXPECT_FALSE(editor.h.engine().controls.synthDecayKnob.windowOpen());
    // A second window and instance check that nothing shared within the process was left unusable.
    CHostWindow another;
    CWindowedEditor again(another);
    ASSERT_TRUE(again.open());
    again.idleFor(50);
    EXPECT_TRUE(again.h.engine().controls.synthDecayKnob.windowOpen());
}

TEST(Win32Editor, AHandleThatIsNoWindowOpensNothing) {
    CEditorHarness h;
    // The instance answers 0 when no window can be opened, where open() expects 1, and keeps no
    // frame.
    EXPECT_EQ(h.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(0x7ff0))), 0);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
}

} // namespace
