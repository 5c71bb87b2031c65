// The editor inside a real X11 window, as a Linux host opens it: the same
// pixels as the headless frame, the mouse through the window's events, and
// a host window that goes away without closing the editor.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/options_window.h"
#include "platform/gui/png_file.h"
#include "platform/sys/clock.h"
#include "tests/editor/editor_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <memory>

namespace {

using vxtest::CEditorHarness;

// A top-level window that stands for the host's, on a connection of its own.
class CHostWindow {
public:
    CHostWindow() {
        // A virtual server that is still starting answers a moment later.
        for (int tries = 0; !display && tries < 100; ++tries) {
            display = XOpenDisplay(nullptr);
            if (!display) vx::sys::sleepMs(20);
        }
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 560, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~CHostWindow() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    void* handle() const { return reinterpret_cast<void*>(std::uintptr_t(window)); }
    // The editor's window: the one child of ours.
    Window editorWindow() const {
        Window rootW = 0, parentW = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(display, window, &rootW, &parentW, &kids, &n);
        const Window w = n == 1 ? kids[0] : 0;
        if (kids) XFree(kids);
        return w;
    }
    void destroy() {
        XDestroyWindow(display, window);
        XSync(display, False);
        window = 0;
    }
    void button(Window to, bool press, int x, int y, unsigned state) {
        XEvent e{};
        e.xbutton.type = press ? ButtonPress : ButtonRelease;
        e.xbutton.display = display;
        e.xbutton.window = to;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.state = state;
        e.xbutton.same_screen = True;
        XSendEvent(display, to, False, press ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(display, False);
    }
    void motion(Window to, int x, int y) {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = display;
        e.xmotion.window = to;
        e.xmotion.x = x;
        e.xmotion.y = y;
        e.xmotion.state = Button1Mask;
        e.xmotion.same_screen = True;
        XSendEvent(display, to, False, PointerMotionMask, &e);
        XSync(display, False);
    }

    Display* display = nullptr;
    Window window = 0;
};

// An instance whose editor lives in a real window; the splash passes on
// the system clock.
struct CWindowedEditor {
    explicit CWindowedEditor(CHostWindow& w) : host(w) {}
    bool open() { return h.dispatch(vst2::effEditOpen, 0, 0, host.handle()) == 1; }
    void idleFor(std::uint32_t ms) {
        const std::uint32_t start = vx::sys::timeMs();
        do {
            h.dispatch(vst2::effEditIdle);
            vx::sys::sleepMs(10);
        } while (vx::sys::timeMs() - start < ms);
    }
    CHostWindow& host;
    CEditorHarness h;
};

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(host.display, nullptr) << "no X display (run under xvfb-run)"; }
    CHostWindow host;
};

TEST_F(X11Editor, ShowsInTheHostWindowWhatTheHeadlessFrameShows) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(2300); // the splash of the first opening
    ASSERT_TRUE(CEditor::processPastSplash());
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    XWindowAttributes a{};
    XGetWindowAttributes(host.display, child, &a);
    EXPECT_EQ(a.width, 784);
    EXPECT_EQ(a.height, 546);

    CEditorHarness headless;
    headless.openPanel();
    headless.run(200);
    XImage* shot = XGetImage(host.display, child, 0, 0, 784, 546, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    int differing = 0;
    for (int y = 0; y < 546; ++y)
        for (int x = 0; x < 784; ++x)
            if ((XGetPixel(shot, x, y) & 0xffffff) != headless.pixel(x, y)) ++differing;
    XDestroyImage(shot);
    EXPECT_EQ(differing, 0);
}

TEST_F(X11Editor, AKnobDraggedInTheWindowMovesItsParameter) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CKnob& knob = editor.h.engine().controls.synthDecayKnob;
    editor.h.plugin->setParameter(2, 0.5f);
    const int x = knob.x() + 14, y = knob.y() + 15;
    host.button(child, true, x, y, 0);
    host.motion(child, x, y - 30);
    host.button(child, false, x, y - 30, Button1Mask);
    editor.idleFor(50);
    EXPECT_NEAR(editor.h.plugin->getParameter(2), 0.8f, 1e-6f);
}

TEST_F(X11Editor, AHostWindowDestroyedUnderTheEditorEndsItQuietly) {
    {
        CWindowedEditor editor(host);
        ASSERT_TRUE(editor.open());
        editor.idleFor(50);
        host.destroy();
        editor.idleFor(50);
        EXPECT_EQ(editor.h.editor().nativeFrame(), nullptr);
        EXPECT_FALSE(editor.h.engine().controls.synthDecayKnob.windowOpen());
        // A new window: the editor opens again.
        CHostWindow another;
        CWindowedEditor again(another);
        ASSERT_TRUE(again.open());
        again.idleFor(50);
        EXPECT_TRUE(again.h.engine().controls.synthDecayKnob.windowOpen());
    }
}

TEST_F(X11Editor, AClickOnTheOptionsKeyOpensTheOptionsDialogInTheWindow) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CDialogLayer* layer = editor.h.editor().dialogLayer();
    ASSERT_NE(layer, nullptr) << "an X11 window shows the dialogs inside the editor";
    host.button(child, true, 315, 16, 0);
    host.button(child, false, 315, 16, Button1Mask);
    editor.idleFor(200);
    auto* dialog = dynamic_cast<COptionsWindow*>(layer->top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(editor.h.engine().optionsDialog.isOpen());

    // What the window shows, kept beside the test as a picture.
    XImage* shot = XGetImage(host.display, child, 0, 0, 784, 546, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    vx::gui::CBitmap picture(784, 546);
    for (int y = 0; y < 546; ++y)
        for (int x = 0; x < 784; ++x)
            picture.setPixel(x, y, vx::gui::CColour(XGetPixel(shot, x, y) & 0xffffff));
    XDestroyImage(shot);
    const vx::gui::CRect r = dialog->rect();
    EXPECT_EQ(picture.pixel(r.left + r.width() / 2, r.top + 40), dialog_style::kFace)
        << "the dialog is on screen";
    if (const char* folder = std::getenv("VX_ARTEFACT_DIR")) {
        EXPECT_TRUE(vx::gui::writePng(picture, std::string(folder) + "/x11_options_dialog.png"));
    }

    // Escape in the window closes it again.
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = host.display;
    e.xkey.window = child;
    e.xkey.keycode = XKeysymToKeycode(host.display, XK_Escape);
    e.xkey.same_screen = True;
    XSendEvent(host.display, child, False, KeyPressMask, &e);
    XSync(host.display, False);
    editor.idleFor(100);
    EXPECT_EQ(layer->shownCount(), 0);
    EXPECT_FALSE(editor.h.engine().optionsDialog.isOpen());
}

// The wheel as the X server makes it: the pointer moved over the editor's
// window and buttons 4 to 7 pressed and released through the XTest
// extension, with Shift held down as a key when asked.
void wheelThroughTheServer(Display* d, Window child, int x, int y, unsigned button, int notches, bool shift) {
    int rootX = 0, rootY = 0;
    Window under = 0;
    XTranslateCoordinates(d, child, DefaultRootWindow(d), x, y, &rootX, &rootY, &under);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    for (int n = 0; n < notches; ++n) {
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XSync(d, False);
}

TEST_F(X11Editor, TheWheelTurnsTheKnobUnderThePointerAndTakesNoFocus) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(host.display, &event, &error, &major, &minor))
        GTEST_SKIP() << "this X server has no XTest extension";
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(CEditor::processPastSplash() ? 100 : 2300);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CEngineControls& c = editor.h.engine().controls;
    CKnob& knob = c.synthDecayKnob;
    editor.h.plugin->setParameter(2, 0.5f);
    vxtest::automations.clear();
    Window focusBefore = 0;
    int revert = 0;
    XGetInputFocus(host.display, &focusBefore, &revert);
    const int x = knob.x() + 14, y = knob.y() + 15;
    struct Case {
        const char* what;
        unsigned button;
        int notches;
        bool shift;
        float expected;
    };
    const Case cases[] = {
        {"button 4: up", 4, 2, false, 0.52f},
        {"button 5 with Shift: a thousandth down", 5, 3, true, 0.517f},
        {"buttons 6 and 7 tilt: no knob turns sideways", 7, 2, false, 0.517f},
        {"button 5: down", 5, 1, false, 0.507f},
    };
    for (const Case& k : cases) {
        wheelThroughTheServer(host.display, child, x, y, k.button, k.notches, k.shift);
        editor.idleFor(50);
        EXPECT_NEAR(knob.get(), k.expected, 1e-6f) << k.what;
    }
    ASSERT_FALSE(vxtest::automations.empty());
    EXPECT_EQ(vxtest::automations.back(), (std::pair<std::int32_t, float>{2, knob.get()}));
    Window focusAfter = 0;
    XGetInputFocus(host.display, &focusAfter, &revert);
    EXPECT_EQ(focusAfter, focusBefore) << "the wheel leaves the keyboard where it was";
    EXPECT_NE(focusAfter, child);

    // Over the grid the notes scroll.
    CSequencer& seq = editor.h.engine().sequencer;
    const int lowest = seq.lowestNote();
    wheelThroughTheServer(host.display, child, seq.x() + 50, seq.y() + 50, 4, 3, false);
    editor.idleFor(50);
    EXPECT_EQ(seq.lowestNote(), lowest + 3);
}

TEST_F(X11Editor, AHandleThatIsNoWindowOpensNothing) {
    CEditorHarness h;
    EXPECT_EQ(h.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(0x7ffffff0))), 0);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
}

} // namespace
