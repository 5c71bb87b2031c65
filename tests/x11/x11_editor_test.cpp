// The editor inside a real X11 window, as a Linux host opens it, under a
// window manager (the suite runs under tests/x11/under_window_manager.sh):
// the same pixels as the headless frame, the mouse and keys through the
// server (XTest), the keyboard focus left with the host's window unless a
// view types, each dialog in a top-level window of its own, and a host
// window that goes away without closing the editor.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/edit_field.h"
#include "editor/dialogs/loop_browser.h"
#include "editor/dialogs/message_dialog.h"
#include "editor/dialogs/options_window.h"
#include "platform/gui/png_file.h"
#include "platform/sys/clock.h"
#include "platform/x11/x11_popup.h"
#include "tests/editor/editor_harness.h"
#include "tests/support/typing_view.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using vxtest::CEditorHarness;

// Every test, whichever runs first, finds the panel past the splash.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// A top-level window that stands for the host's, on a connection of its own.
class CHostWindow {
public:
    // Waits up to about 2 s (100 tries, 20 ms apart) for a server. With none, display stays null
    // and window stays 0, and SetUp turns that into a failure. No other method checks display for
    // null, apart from the destructor.
    CHostWindow() {
        // A virtual server that is still starting answers a moment later.
        for (int tries = 0; !display && tries < 100; ++tries) {
            display = XOpenDisplay(nullptr);
            if (!display) vx::sys::sleepMs(20);
        }
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 560, 0, 0, 0);
        XStoreName(display, window, "host");
        XMapWindow(display, window);
        // The editor talks to the server on another connection, so requests are synced here and in
        // the methods below. Without that, the editor could look before the server has handled
        // them.
        XSync(display, False);
        // The window manager frames and maps it a moment later.
        for (int tries = 0; tries < 500 && !viewable(window); ++tries) vx::sys::sleepMs(10);
    }
    // A window already ended by destroy() has been set to 0, so it is not destroyed a second time.
    // The connection is closed either way.
    ~CHostWindow() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // The window id travels inside the pointer value itself, which is how effEditOpen receives its
    // parent on X11. Nothing may dereference it.
    void* handle() const { return reinterpret_cast<void*>(std::uintptr_t(window)); }
    // The editor's window: the one child of ours.
    Window editorWindow() const {
        Window rootW = 0, parentW = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(display, window, &rootW, &parentW, &kids, &n);
        // No child, or more than one, gives 0, so a test that asserts a non-zero child also proves
        // that the editor made exactly one window.
        const Window w = n == 1 ? kids[0] : 0;
        // Xlib allocates the child list and leaves freeing it to the caller; it stays null when
        // there are no children.
        if (kids) XFree(kids);
        return w;
    }
    // The server destroys the editor's child window together with this one, without the editor
    // being asked. Afterwards handle() gives null and the destructor skips the window.
    void destroy() {
        XDestroyWindow(display, window);
        XSync(display, False);
        window = 0;
    }
    // Sends the event straight to the given window, wherever the pointer is; x and y are relative
    // to that window. The state of an X button event is the one just before it, so a press of a
    // free button passes 0 and its release passes Button1Mask.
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
    // Button1Mask is fixed in the state, so the motion reads as a drag. It belongs between a press
    // and a release made with button().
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

    // False for a window that is gone, too.
    bool viewable(Window w) const {
        // Lets errors of earlier requests reach the usual handler first, so that the silent one
        // below hides nothing but this query.
        XSync(display, False);
        // Xlib's default handler ends the process on an error such as BadWindow, which asking
        // about a destroyed window brings. The handler is shared by the whole process, the
        // editor's connection included, so it is swapped for this one query and then put back.
        const auto before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XWindowAttributes a{};
        const bool shown = XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
        // Errors arrive asynchronously; this collects any that is still on its way before the old
        // handler returns.
        XSync(display, False);
        XSetErrorHandler(before);
        return shown;
    }
    // What a click on the host's own window does: the keyboard goes there.
    void focusHost() {
        // The window has to be viewable, or the server answers with an error. That is why the
        // constructor waits for the mapping and SetUp checks it.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
    }
    // The answer may also be one of X's special values, None or PointerRoot, so tests compare it
    // with a known window.
    Window focus() const {
        Window f = 0;
        int revert = 0;
        XGetInputFocus(display, &f, &revert);
        return f;
    }
    // A window's client origin on the screen.
    vx::gui::CPoint originOf(Window w) const {
        int x = 0, y = 0;
        Window ignored = 0;
        XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &ignored);
        return {x, y};
    }
    // Covers the client area alone: the size leaves out the border, and the origin is that of the
    // contents, not of the window manager's frame.
    vx::gui::CRect screenRect(Window w) const {
        XWindowAttributes a{};
        XGetWindowAttributes(display, w, &a);
        const vx::gui::CPoint o = originOf(w);
        return vx::gui::CRect::sized(o.x, o.y, a.width, a.height);
    }
    // Climbs from w through its parents, so a window counts as inside itself. The climb ends below
    // the root window, and the limit of 64 steps keeps it finite. A dialog framed by the window
    // manager has that frame as its parent and still comes out as not inside the host.
    bool isInside(Window w, Window ancestor) const {
        for (int depth = 0; w && depth < 64; ++depth) {
            if (w == ancestor) return true;
            Window rootW = 0, parentW = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(display, w, &rootW, &parentW, &kids, &n)) return false;
            if (kids) XFree(kids);
            if (parentW == rootW) return false;
            w = parentW;
        }
        return false;
    }
    // A window without the property, or with one of another type, gives an empty list. The length
    // of 32 counts 32-bit units, so at most 32 atoms are read.
    std::vector<Atom> atoms(Window w, const char* property) const {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> out;
        if (XGetWindowProperty(display, w, XInternAtom(display, property, False), 0, 32, False, XA_ATOM,
                               &type, &format, &n, &after, &data) == Success &&
            data) {
            // Xlib hands out 32-bit property items as longs, even where a long has 64 bits. Atom
            // is an unsigned long, so the cast matches the layout.
            const auto* list = reinterpret_cast<const Atom*>(data);
            out.assign(list, list + n);
            XFree(data);
        }
        return out;
    }
    bool hasAtom(Window w, const char* property, const char* value) const {
        const Atom a = XInternAtom(display, value, False);
        for (const Atom x : atoms(w, property))
            if (x == a) return true;
        return false;
    }
    // Gives 0 when the window carries no such hint, which then compares unequal to any real owner.
    Window transientFor(Window w) const {
        Window owner = 0;
        return XGetTransientForHint(display, w, &owner) ? owner : 0;
    }
    std::string name(Window w) const {
        char* text = nullptr;
        std::string out;
        if (XFetchName(display, w, &text) && text) {
            out = text;
            XFree(text);
        }
        return out;
    }

    // Input through the server, as a user's mouse and keyboard make it: it
    // goes to the window under the pointer and to the focus window.
    void pointerTo(vx::gui::CPoint screen) {
        XTestFakeMotionEvent(display, DefaultScreen(display), screen.x, screen.y, CurrentTime);
        XSync(display, False);
    }
    void fakeButton(unsigned button, bool press) {
        XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
        XSync(display, False);
    }
    // This puts the input into the server and returns. The editor handles it when it is next
    // idled, so a test calls idleFor() before it looks at the result.
    void clickAt(vx::gui::CPoint screen, unsigned button = Button1) {
        pointerTo(screen);
        fakeButton(button, true);
        fakeButton(button, false);
    }
    // The pointer jumps to the end in a single motion, with no points between, so the result rests
    // on the distance alone.
    void dragFrom(vx::gui::CPoint from, vx::gui::CPoint to) {
        pointerTo(from);
        fakeButton(Button1, true);
        pointerTo(to);
        fakeButton(Button1, false);
    }
    // Presses the bare key with no modifier, so k has to be a symbol the key gives unshifted, such
    // as XK_7 or XK_Escape. The press goes to whichever window has the focus at that moment.
    void type(KeySym k) {
        const KeyCode code = XKeysymToKeycode(display, k);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    }

    Display* display = nullptr;
    Window window = 0;
};

// An instance whose editor lives in a real window; the splash passes on
// the system clock.
struct CWindowedEditor {
    explicit CWindowedEditor(CHostWindow& w) : host(w) {}
    // The dispatcher answers 1 when the editor opened and 0 when it did not.
    bool open() { return h.dispatch(vst2::effEditOpen, 0, 0, host.handle()) == 1; }
    // Stands for the host's idle timer: one idle call about every 10 ms, and at least one even for
    // 0 ms. The unsigned difference stays right when the clock wraps: from 0xFFFFFFFA to 4 it
    // gives 10.
    void idleFor(std::uint32_t ms) {
        const std::uint32_t start = vx::sys::timeMs();
        do {
            h.dispatch(vst2::effEditIdle);
            vx::sys::sleepMs(10);
        } while (vx::sys::timeMs() - start < ms);
    }
    // Held by reference, so the host window must be declared before the editor and outlive it.
    CHostWindow& host;
    CEditorHarness h;
};

// GoogleTest builds a new fixture for every test, so each one starts with its own connection and
// host window, and none inherits a destroyed window or a moved focus.
class X11Editor : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the bodies may use display
        // and window unchecked.
        ASSERT_NE(host.display, nullptr) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(host.viewable(host.window));
    }

    // Both pointers are borrowed from the editor's dialog layer and are not to be used once the
    // dialog or the editor has closed.
    struct COptionsOpened {
        COptionsWindow* dialog = nullptr;
        vx::gui::CX11Popup* popup = nullptr;
    };
    // Opens the editor in the host's window and its options dialog with a
    // click on the options key (the host holding the keyboard first, when
    // asked): the dialog and its own window, or nulls.
    COptionsOpened openOptions(CWindowedEditor& editor, bool fromHost = false) {
        if (!editor.open()) return {};
        editor.idleFor(100);
        const Window child = host.editorWindow();
        if (child == 0) return {};
        const vx::gui::CPoint o = host.originOf(child);
        if (fromHost) host.focusHost();
        // Panel coordinates plus the child's screen origin, since XTest input is given in screen
        // coordinates. The headless test clicks the same key at 315, 16 directly.
        host.clickAt({o.x + 315, o.y + 16});
        editor.idleFor(300);
        CDialogLayer* layer = editor.h.editor().dialogLayer();
        // The cast gives null both when no dialog is open and when the top one is of another kind.
        auto* dialog = layer ? dynamic_cast<COptionsWindow*>(layer->top()) : nullptr;
        if (dialog == nullptr) return {};
        // The second cast can give null beside a valid dialog, when the dialog has no X11 window
        // of its own. Callers therefore check both.
        return {dialog, dynamic_cast<vx::gui::CX11Popup*>(layer->windowOf(*dialog))};
    }

    CHostWindow host;
};

using vxtest::CTypingView;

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
    // The server refuses an image that reaches past the screen or comes from an unviewable window.
    // The 784 by 546 editor fits inside the 800 by 560 host window.
    XImage* shot = XGetImage(host.display, child, 0, 0, 784, 546, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    // Mismatches are counted over all 428,064 pixels, so a failure prints one number instead of a
    // line per pixel. The mask keeps the 24 colour bits and drops whatever the server puts above
    // them.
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
    // A point within the knob, relative to the editor's window, as button() and motion() take it.
    const int x = knob.x() + 14, y = knob.y() + 15;
    host.button(child, true, x, y, 0);
    // Thirty pixels up at a hundredth per pixel: 0.5 becomes 0.8.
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
        // The editor is not told directly; it finds out from the server during the next idle
        // calls, after which its frame and its views must be gone.
        host.destroy();
        editor.idleFor(50);
        EXPECT_EQ(editor.h.editor().nativeFrame(), nullptr);
        EXPECT_FALSE(editor.h.engine().controls.synthDecayKnob.windowOpen());
        // A new window: the editor opens again.
        CHostWindow another;
        // Declared after its host window, so it is destroyed first and does not outlive the window
        // it refers to.
        CWindowedEditor again(another);
        ASSERT_TRUE(again.open());
        again.idleFor(50);
        EXPECT_TRUE(again.h.engine().controls.synthDecayKnob.windowOpen());
    }
}

TEST_F(X11Editor, GesturesOnThePanelLeaveTheKeyboardWithTheHostWindow) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    const vx::gui::CPoint o = host.originOf(child);
    CKnob& knob = editor.h.engine().controls.synthDecayKnob;
    const vx::gui::CPoint at{o.x + knob.x() + 14, o.y + knob.y() + 15};
    const CImageButton& zoom = editor.h.engine().controls.zoomUpButton;
    struct Gesture {
        const char* name;
        std::function<void()> make;
        float decayAfter;
    };
    // Each row makes its gesture with 0.5 as the starting value. The drag ends at 0.8, while the
    // other two must leave the parameter alone.
    const Gesture gestures[] = {
        {"a knob drag",
         [&] {
             host.dragFrom(at, {at.x, at.y - 30});
         },
         0.8f},
        {"a right-click that arms MIDI learn", [&] { host.clickAt(at, Button3); }, 0.5f},
        {"a click on a button",
         [&] {
             host.clickAt({o.x + zoom.x() + 4, o.y + zoom.y() + 4});
         },
         0.5f},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // Undoes the previous gesture, so the expected values do not depend on the order of the
        // rows.
        editor.h.plugin->setParameter(2, 0.5f);
        host.focusHost();
        ASSERT_EQ(host.focus(), host.window);
        g.make();
        editor.idleFor(60);
        EXPECT_NEAR(editor.h.plugin->getParameter(2), g.decayAfter, 1e-6f) << "the gesture reached the panel";
        EXPECT_EQ(host.focus(), host.window) << "the host's shortcuts still reach it";
    }
}

TEST_F(X11Editor, AViewThatTypesHoldsTheKeyboardWhileItHasTheFocusAndThenGivesItBack) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CTypingView field;
    // The field spans 300 to 400 across and 300 to 320 down, so the clicks at 350, 310 land in its
    // middle.
    ASSERT_TRUE(field.create(editor.h.editor().nativeFrame()->root().top(), {300, 300, 400, 320}));
    const vx::gui::CPoint o = host.originOf(child);
    // Gives the focus a known owner before the field takes it; the end of the test expects it back
    // there.
    host.focusHost();

    host.clickAt({o.x + 350, o.y + 310});
    editor.idleFor(40);
    // The keyboard goes to the editor's one X window; the field has none of its own and gets its
    // keys through the frame.
    EXPECT_EQ(host.focus(), child);
    host.type(XK_7);
    editor.idleFor(40);
    EXPECT_EQ(field.typed, "7");

    // The user goes to the host and comes back: the field takes it again.
    host.focusHost();
    editor.idleFor(40);
    host.type(XK_1);
    editor.idleFor(40);
    EXPECT_EQ(field.typed, "7") << "keys for the host stay there";
    host.clickAt({o.x + 350, o.y + 310});
    editor.idleFor(40);
    EXPECT_EQ(host.focus(), child);

    field.destroy();
    // Checked with no idle call in between, so destroying the view must itself hand the focus
    // back.
    EXPECT_EQ(host.focus(), host.window) << "back to the window that had it";
    host.type(XK_8);
    editor.idleFor(40);
    EXPECT_EQ(field.typed, "7");
}

// The editor's dialogs, each opened as a user opens it.
struct DialogCase {
    const char* name;
    // The origin is in screen coordinates, ready for clickAt(). The message box is shown by a call
    // to the dialog layer, which is why the editor is passed as well.
    std::function<void(CHostWindow&, CWindowedEditor&, vx::gui::CPoint editorOrigin)> open;
    // Accepts null and answers false, so a dialog that failed to open fails the check instead of
    // crashing it.
    std::function<bool(CDialogWindow*)> isIt;
};

const DialogCase kDialogs[] = {
    {"the options dialog",
     [](CHostWindow& host, CWindowedEditor&, vx::gui::CPoint o) {
         host.clickAt({o.x + 315, o.y + 16});
     },
     [](CDialogWindow* d) { return dynamic_cast<COptionsWindow*>(d) != nullptr; }},
    {"the loop browser",
     [](CHostWindow& host, CWindowedEditor&, vx::gui::CPoint o) {
         host.clickAt({o.x + 20, o.y + 70});
     },
     [](CDialogWindow* d) { return dynamic_cast<CLoopBrowser*>(d) != nullptr; }},
    {"a message box",
     [](CHostWindow&, CWindowedEditor& editor, vx::gui::CPoint) {
         editor.h.editor().dialogLayer()->showMessage("The file is not a loop.", "Vornix");
     },
     [](CDialogWindow* d) { return dynamic_cast<CMessageDialog*>(d) != nullptr; }},
};

TEST_F(X11Editor, EachDialogIsATopLevelWindowCentredOnTheEditorAndModalToIt) {
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    editor.idleFor(100);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CDialogLayer* layer = editor.h.editor().dialogLayer();
    ASSERT_NE(layer, nullptr);
    const vx::gui::CRect panel = host.screenRect(child);
    // A knob at the panel's left edge, beside every dialog.
    CKnob& knob = editor.h.engine().controls.preFrequency1Knob;
    const vx::gui::CPoint onKnob{panel.left + knob.x() + 14, panel.top + knob.y() + 15};
    const int parameter = knob.parameterIndex();

    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        // Each round starts with the keyboard at the host, so the last focus check of the round
        // has a definite window to expect.
        host.focusHost();
        c.open(host, editor, {panel.left, panel.top});
        editor.idleFor(300);
        CDialogWindow* dialog = layer->top();
        ASSERT_TRUE(c.isIt(dialog));
        auto* popup = dynamic_cast<vx::gui::CX11Popup*>(layer->windowOf(*dialog));
        ASSERT_NE(popup, nullptr);
        const Window w = popup->window();
        EXPECT_FALSE(host.isInside(w, host.window)) << "a window of its own, not the editor's";
        // The owner is the host's top-level window and not the editor's child, because a window
        // manager relates top-level windows to one another.
        EXPECT_EQ(host.transientFor(w), host.window);
        EXPECT_TRUE(host.hasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
        EXPECT_TRUE(host.hasAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
        EXPECT_EQ(host.name(w), dialog->title());
        EXPECT_FALSE(dialog->ownTitleBar()) << "the window manager's title bar stands for ours";
        const vx::gui::CRect r = host.screenRect(w);
        // With the title bar left to the window manager, the dialog's own size is exactly the
        // client area.
        EXPECT_EQ(r.width(), dialog->windowWidth());
        EXPECT_EQ(r.height(), dialog->windowHeight());
        // Asked for centred on the editor; the window manager's frame and
        // placement move it a title bar's height at most.
        EXPECT_EQ(popup->position().x + r.width() / 2, panel.left + panel.width() / 2);
        EXPECT_EQ(popup->position().y + r.height() / 2, panel.top + panel.height() / 2);
        EXPECT_NEAR(r.left + r.width() / 2, panel.left + panel.width() / 2, 4);
        EXPECT_NEAR(r.top + r.height() / 2, panel.top + panel.height() / 2, 32);
        EXPECT_EQ(host.focus(), w) << "the dialog has the keyboard";

        // Makes sure the drag below lands on the panel. Were the knob covered, the dialog would
        // take the press and an unchanged parameter would prove nothing.
        ASSERT_FALSE(r.contains(onKnob.x, onKnob.y));
        editor.h.plugin->setParameter(parameter, 0.5f);
        host.dragFrom(onKnob, {onKnob.x, onKnob.y - 30});
        editor.idleFor(60);
        EXPECT_FLOAT_EQ(editor.h.plugin->getParameter(parameter), 0.5f)
            << "the panel takes no input meanwhile";
        EXPECT_EQ(layer->top(), dialog);
        EXPECT_EQ(host.focus(), w) << "a press on the panel gives the dialog the keyboard again";

        // The key goes through the server to the focus window, so closing also shows that the
        // dialog really receives the keyboard.
        host.type(XK_Escape);
        editor.idleFor(60);
        EXPECT_EQ(layer->shownCount(), 0);
        EXPECT_FALSE(host.viewable(w));
        EXPECT_EQ(host.focus(), host.window) << "the keyboard goes back to the host's window";
        editor.idleFor(40); // the closed dialog's window is freed
    }
}

TEST_F(X11Editor, TheOptionsWindowShowsWhatTheHeadlessEditorDrawsInsideIt) {
    CWindowedEditor editor(host);
    const auto [dialog, popup] = openOptions(editor);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(popup, nullptr);
    const int w = dialog->windowWidth(), h = dialog->windowHeight();

    CEditorHarness headless;
    headless.openPanel();
    headless.click(315, 16);
    headless.run(100);
    CDialogWindow* inside = headless.editor().dialogLayer()->top();
    ASSERT_NE(inside, nullptr);
    ASSERT_EQ(headless.editor().dialogLayer()->windowOf(*inside), nullptr)
        << "a headless parent keeps it inside";
    // The body below its own title bar.
    const vx::gui::CRect body = inside->rect().offset(CDialogWindow::kEdge, CDialogWindow::kTop);
    // The headless dialog draws its own frame: an edge on both sides, a title bar above and an
    // edge below. Without these it must be as large as the X window, or the pixels could not be
    // matched one to one.
    ASSERT_EQ(inside->windowWidth() - 2 * CDialogWindow::kEdge, w);
    ASSERT_EQ(inside->windowHeight() - CDialogWindow::kTop - CDialogWindow::kEdge, h);

    XImage* shot =
        XGetImage(host.display, popup->window(), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    // A copy of the shot, kept so that it can be written out as a picture for a person to look at.
    vx::gui::CBitmap picture(w, h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = std::uint32_t(XGetPixel(shot, x, y) & 0xffffff);
            picture.setPixel(x, y, vx::gui::CColour(c));
            if (c != headless.pixel(body.left + x, body.top + y)) ++differing;
        }
    XDestroyImage(shot);
    EXPECT_EQ(differing, 0);
    // Without this variable no file is written and the test is decided by the pixel count alone.
    if (const char* folder = std::getenv("VX_ARTEFACT_DIR")) {
        EXPECT_TRUE(vx::gui::writePng(picture, std::string(folder) + "/x11_options_window.png"));
    }
}

TEST_F(X11Editor, TheSizeFieldsResizeTheEditorAtEachKeyWhileTheDialogStaysWhole) {
    // The list is shared by the tests in this process, so it is emptied to let back() and empty()
    // speak for this test.
    vxtest::sizeRequests.clear();
    CWindowedEditor editor(host);
    const auto [dialog, popup] = openOptions(editor);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(popup, nullptr);
    const Window child = host.editorWindow();
    CDialogLayer* layer = editor.h.editor().dialogLayer();
    const Window w = popup->window();
    const vx::gui::CRect before = host.screenRect(w);
    auto* height = dynamic_cast<CEditField*>(dialog->control(3025));
    ASSERT_NE(height, nullptr);
    const vx::gui::CRect field = height->rect();
    // The field's rectangle is relative to the dialog, which fills its client area, so adding the
    // window's screen origin gives the field's centre on the screen.
    host.clickAt({before.left + field.left + field.width() / 2, before.top + field.top + field.height() / 2});
    editor.idleFor(40);
    ASSERT_TRUE(height->hasFocus());

    host.type(XK_End);
    // Three deletions from the end clear a height of three digits, such as 546.
    for (int i = 0; i < 3; ++i) host.type(XK_BackSpace);
    editor.idleFor(60);
    EXPECT_EQ(height->text(), "");
    ASSERT_FALSE(vxtest::sizeRequests.empty());
    // The width stays at 784 and the cleared height counts as 200.
    EXPECT_EQ(vxtest::sizeRequests.back(), (std::pair<int, int>{784, 200}))
        << "an empty field is the minimum";
    EXPECT_EQ(host.screenRect(child).height(), 200);
    const vx::gui::CRect cleared = host.screenRect(w);
    EXPECT_EQ(cleared.width(), before.width());
    EXPECT_EQ(cleared.height(), before.height()) << "the dialog keeps its fields and its buttons";
    EXPECT_TRUE(host.viewable(w));

    // The keys pass through 3 and 30, both below the minimum, before 300; the checks look at the
    // last request.
    for (const KeySym k : {XK_3, XK_0, XK_0}) host.type(k);
    editor.idleFor(60);
    EXPECT_EQ(height->text(), "300");
    EXPECT_EQ(vxtest::sizeRequests.back(), (std::pair<int, int>{784, 300}));
    EXPECT_EQ(host.screenRect(child).height(), 300);

    host.type(XK_Return); // OK
    editor.idleFor(60);
    EXPECT_EQ(layer->shownCount(), 0);
    EXPECT_FALSE(editor.h.engine().optionsDialog.isOpen());
    EXPECT_EQ(host.focus(), host.window);
}

TEST_F(X11Editor, ClosingTheEditorUnderADialogTakesItsWindowAlong) {
    CWindowedEditor editor(host);
    // The host is given the keyboard before the dialog opens, so that the focus has a known window
    // to return to.
    const auto [dialog, popup] = openOptions(editor, true);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(popup, nullptr);
    // The id is copied while the popup still exists; after the close, neither popup nor dialog may
    // be touched, but the number can still be asked about.
    const Window w = popup->window();
    editor.h.close();
    EXPECT_FALSE(editor.h.engine().optionsDialog.isOpen()) << "it ended as cancelled";
    // The query tolerates an id whose window has been destroyed and answers false.
    EXPECT_FALSE(host.viewable(w)) << "its window is gone";
    EXPECT_EQ(host.focus(), host.window);
}

// The wheel as the X server makes it: the pointer moved over the editor's
// window and buttons 4 to 7 pressed and released through the XTest
// extension, with Shift held down as a key when asked.
void wheelThroughTheServer(Display* d, Window child, int x, int y, unsigned button, int notches, bool shift) {
    int rootX = 0, rootY = 0;
    Window under = 0;
    // The fake motion needs screen coordinates, while x and y are given relative to the editor's
    // window.
    XTranslateCoordinates(d, child, DefaultRootWindow(d), x, y, &rootX, &rootY, &under);
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    for (int n = 0; n < notches; ++n) {
        // One notch is one press and release of the button, so notches is the number of pairs
        // sent.
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
    }
    // The server keeps a faked key down until it is released; Shift left down would alter later
    // input.
    if (shift) XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XSync(d, False);
}

TEST_F(X11Editor, TheWheelTurnsTheKnobUnderThePointerAndTakesNoFocus) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(host.display, &event, &error, &major, &minor))
        GTEST_SKIP() << "this X server has no XTest extension";
    CWindowedEditor editor(host);
    ASSERT_TRUE(editor.open());
    // The splash is waited out if this process has not passed it yet; otherwise a short settling
    // time is enough.
    editor.idleFor(CEditor::processPastSplash() ? 100 : 2300);
    const Window child = host.editorWindow();
    ASSERT_NE(child, 0u);
    CEngineControls& c = editor.h.engine().controls;
    CKnob& knob = c.synthDecayKnob;
    editor.h.plugin->setParameter(2, 0.5f);
    // Another list shared between tests, emptied so that its last entry comes from the wheel.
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
    // The cases build on one another: 0.5 plus two hundredths is 0.52, less three thousandths is
    // 0.517, the tilt leaves that, and one more hundredth down gives 0.507. A new row has to go on
    // from the value before it.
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
    // The host must have been told the knob's exact final value, for parameter 2; the two floats
    // are compared without tolerance.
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
    // Three notches up raise the lowest visible note by three, one note per notch.
    EXPECT_EQ(seq.lowestNote(), lowest + 3);
}

TEST_F(X11Editor, AHandleThatIsNoWindowOpensNothing) {
    CEditorHarness h;
    // X resource ids have their top three bits clear, so no server gives out this one. Opening
    // must answer 0 and the process must survive the server's error.
    EXPECT_EQ(h.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(0x7ffffff0))), 0);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
}

} // namespace
