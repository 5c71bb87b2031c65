// Files dropped on the editor in a real X11 window by an XDND source of our
// own (tests/x11/xdnd_source.h), under a window manager: reached through the
// host's top-level window (our XdndProxy) and by a source that walks down
// to our window; the answer follows the file names; a failing file shows its
// message box and keeps the slot's loop.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "editor/dialogs/message_dialog.h"
#include "engine/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/message_box.h"
#include "tests/editor/editor_harness.h"
#include "tests/samples/wav_builder.h"
#include "tests/x11/xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace {

using vxtest::CEditorHarness;
using vxtest::CXdndSource;
using Finding = CXdndSource::Finding;
using namespace wavtest;

// GoogleTest takes ownership of the environment and sets it up before the first test. The constant
// is there so that the registration runs during static initialisation, ahead of the test run.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// The middle of the waveform display in the panel.
constexpr int kWaveX = 566, kWaveY = 124;

// Tries up to 100 times, 20 ms apart, so about two seconds; null after that, which SetUp reports.
Display* openDisplay() {
    Display* d = nullptr;
    // A virtual server that is still starting answers a moment later.
    for (int tries = 0; !d && tries < 100; ++tries) {
        d = XOpenDisplay(nullptr);
        if (!d) vx::sys::sleepMs(20);
    }
    return d;
}

std::string uri(const std::string& path) {
    std::string out = "file://";
    for (unsigned char c : path) {
        if (c == ' ' || c == '%' || c >= 0x80) {
            // A percent sign, two hex digits and the terminating zero: exactly four bytes.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\r\n";
}

// Plays both sides of a drag in one thread: the editor through h, which moves only when it gets
// effEditIdle, and the source through pump. Every wait therefore has to run both in turn. A test
// calls openEditor first, since it creates the source and measures the origin that dragTo and
// moveTo depend on.
class X11Drop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host, nullptr) << "no X display (run under xvfb-run)";
        ASSERT_NE(sourceDisplay, nullptr);
        // Bigger than the panel: a strip of the host's own window stays beside it.
        window = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 820, 580, 0, 0, 0);
        XStoreName(host, window, "drop host");
        XMapWindow(host, window);
        XSync(host, False);
        // Mapping goes through the window manager and takes effect later; waits up to 500 x 10 ms,
        // five seconds, for it.
        for (int tries = 0; tries < 500 && !viewable(); ++tries) vx::sys::sleepMs(10);
        ASSERT_TRUE(viewable());
        good = temp.write("My Beat.wav", loopFile(88200));
        // The extension in capitals also checks that the name test ignores case.
        other = temp.write("other.WAV", loopFile(44100));
        // A wav by name only: 40 equal bytes with no header, so it is accepted while dragged and
        // fails when it is loaded.
        broken = temp.write("broken.wav", Bytes(40, 'z'));
        text = temp.write("notes.txt", Bytes(8, 'a'));
        // The recorded messages outlive a single test, so they are cleared before and after each
        // one; a check for none then sees only its own.
        vx::sys::clearRecordedMessages();
    }
    void TearDown() override {
        // The source works on sourceDisplay, so it has to go before that connection is closed.
        source.reset();
        if (host && window) XDestroyWindow(host, window);
        if (host) XCloseDisplay(host);
        if (sourceDisplay) XCloseDisplay(sourceDisplay);
        vx::sys::clearRecordedMessages();
    }
    static Bytes loopFile(std::size_t frames) {
        std::vector<std::int16_t> v(frames);
        // A sawtooth that repeats every 400 frames, from -12000 up to 399 * 60 - 12000 = 11940,
        // well inside 16 bits.
        for (std::size_t i = 0; i < frames; ++i) v[i] = std::int16_t((i % 400) * 60 - 12000);
        return wav(Format{}, pcm16(v));
    }
    bool viewable() const {
        XWindowAttributes a{};
        return XGetWindowAttributes(host, window, &a) && a.map_state == IsViewable;
    }
    // Opens the editor as a child of the host's window, finds the child's id and its place on the
    // screen, then creates the source. False when the editor refuses to open or the host's window
    // does not have exactly one child.
    bool openEditor() {
        if (h.dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(window))) != 1)
            return false;
        // The source does not exist yet, so these turns run the editor alone.
        idleFor(100);
        Window r = 0, p = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(host, window, &r, &p, &kids, &n);
        editorWindow = n == 1 ? kids[0] : 0;
        if (kids) XFree(kids);
        int x = 0, y = 0;
        Window ignored = 0;
        // The editor's top left corner in root coordinates. It is measured once, so the host's
        // window must stay where it is for the rest of the test.
        XTranslateCoordinates(host, editorWindow, DefaultRootWindow(host), 0, 0, &x, &y, &ignored);
        origin = {x, y};
        source = std::make_unique<CXdndSource>(sourceDisplay);
        return editorWindow != 0;
    }
    void idleFor(std::uint32_t ms) {
        const std::uint32_t start = vx::sys::timeMs();
        // The body runs before the time is checked, so even 0 ms gives both sides one turn.
        do {
            h.dispatch(vst2::effEditIdle);
            if (source) source->pump();
            vx::sys::sleepMs(5);
        } while (vx::sys::timeMs() - start < ms);
    }
    // Both sides move on until what is awaited happened (or two seconds passed).
    bool until(const std::function<bool()>& done) {
        // The condition is tested after both sides had their turn, so an event handled in this
        // round counts at once.
        for (int i = 0; i < 400; ++i) {
            h.dispatch(vst2::effEditIdle);
            source->pump();
            if (done()) return true;
            vx::sys::sleepMs(5);
        }
        return false;
    }
    // Enters at a panel point and waits for the answer to the first position.
    bool dragTo(int x, int y, const std::string& uris, Finding how = Finding::kTopLevel,
                bool manyTypes = false) {
        // named is the window the messages speak of, sendTo the one they are delivered to; the two
        // differ when a proxy stands in between. Both are kept for the tests to compare. False
        // when no target is found at the point or no answer comes.
        Window named = 0, sendTo = 0;
        if (!source->findTarget(origin.x + x, origin.y + y, how, named, sendTo)) return false;
        target = named;
        proxiedTo = sendTo;
        source->enter(named, sendTo, uris, manyTypes);
        return moveTo(x, y);
    }
    bool moveTo(int x, int y) {
        // The count is taken before the position is sent, so only an answer that arrives
        // afterwards ends the wait.
        const int before = source->status.count;
        // The source works in root coordinates: with the origin at (10, 30), panel point (566,
        // 124) is sent as (576, 154).
        source->position(origin.x + x, origin.y + y);
        return until([&] { return source->status.count > before; });
    }
    bool dropHere() {
        source->drop();
        // Waits for the target's closing message, whether it took the files or not; the caller
        // checks finished.accepted for that.
        return until([&] { return source->finished.got; });
    }
    CSampleSlot& slot(int n) { return h.engine().loops.bank.slot(n); }
    Atom atom(const char* name) const { return XInternAtom(host, name, False); }
    // Reads a property holding one 32-bit value. An absent property leaves the type at None and
    // gives ~0, which keeps it apart from a property that is there but holds 0 or is not a single
    // item, both of which give 0.
    Window windowProperty(Window w, const char* name) const {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* value = nullptr;
        Window out = 0;
        if (XGetWindowProperty(host, w, atom(name), 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                               &value) == Success &&
            value && n == 1)
            out = Window(*reinterpret_cast<long*>(value));
        if (value) XFree(value);
        return type == None ? Window(~0UL) : out;
    }

    // Two connections, so that the source is a client separate from the host. They open when the
    // fixture is constructed; SetUp checks them before use.
    Display* host = openDisplay();
    Display* sourceDisplay = openDisplay();
    Window window = 0;
    Window editorWindow = 0;
    Window target = 0, proxiedTo = 0;
    vx::gui::CPoint origin{};
    TempDir temp;
    std::string good, other, broken, text;
    CEditorHarness h;
    // Null until openEditor creates it, which idleFor allows for and until does not.
    std::unique_ptr<CXdndSource> source;
};

TEST_F(X11Drop, ASourceThatSeesTheHostsTopLevelReachesTheWaveformThroughOurProxy) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(good)));
    // The two windows differ here: the source addresses the host's window, while the editor's
    // window receives the messages.
    EXPECT_EQ(target, window) << "the host's top-level window is what the source sees";
    EXPECT_EQ(proxiedTo, editorWindow) << "and it forwards to ours";
    EXPECT_TRUE(source->status.accept);
    EXPECT_EQ(source->status.action, source->copy);
    EXPECT_EQ(source->status.target, window) << "the answer names the window the source talks to";
    EXPECT_TRUE(h.editor().surfaceView()->dropHighlight().visible());
    ASSERT_TRUE(dropHere());
    EXPECT_TRUE(source->finished.accepted);
    EXPECT_EQ(source->finished.action, source->copy);
    ASSERT_TRUE(slot(0).isLoaded());
    EXPECT_EQ(slot(0).path(), good);
    // Four beats at 120 bpm last two seconds, which is 88200 frames at 44100 Hz, the length SetUp
    // gave this file.
    EXPECT_EQ(h.engine().infoPanel.text(), "Playing: My Beat.wav, 4 beats at 120.00 bpm.");
    EXPECT_FALSE(h.editor().surfaceView()->dropHighlight().visible());
    EXPECT_TRUE(vx::sys::recordedMessages().empty());
}

TEST_F(X11Drop, ASourceThatWalksDownFindsOurWindowUnderAHostThatTakesDropsItself) {
    // A long, because Xlib expects format 32 data as an array of long.
    const long version = 5;
    XChangeProperty(host, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    // The property must be on the server before the editor opens, since the editor leaves a host
    // that already takes drops without a proxy.
    XSync(host, False);
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(windowProperty(window, "XdndProxy"), Window(~0UL)) << "the host's own drops stay its own";
    // The deepest search passes over the host's window, although that one is aware too, and must
    // end at the editor's. The last argument makes the source offer many types.
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(good), Finding::kDeepest, true));
    EXPECT_EQ(target, editorWindow);
    EXPECT_TRUE(source->status.accept) << "the uri-list is found in the source's type list";
    ASSERT_TRUE(dropHere());
    EXPECT_TRUE(source->finished.accepted);
    EXPECT_EQ(slot(0).path(), good);
}

TEST_F(X11Drop, TheAnswerFollowsTheFilesAndThePlace) {
    ASSERT_TRUE(openEditor());
    struct Case {
        const char* what;
        int x, y;
        std::string uris;
        bool accept;
    };
    // Points are relative to the panel. The first is (279, 183), a cell of the grid; the second,
    // (249, 161), shows that the grid takes several files where the waveform takes one. A single
    // unsuitable file refuses the whole list, and (800, 560) is inside the 820 x 580 host window
    // but outside the panel.
    const Case cases[] = {
        {"a loop on a slot cell", 242 + 15 * 2 + 7, 155 + 22 + 6, uri(good), true},
        {"two loops on the grid", 242 + 7, 155 + 6, uri(good) + uri(other), true},
        {"another type", kWaveX, kWaveY, uri(text), false},
        {"a loop and another type", 242 + 7, 155 + 6, uri(good) + uri(text), false},
        {"two on the waveform", kWaveX, kWaveY, uri(good) + uri(other), false},
        {"another machine's file", kWaveX, kWaveY, "file://elsewhere" + good + "\r\n", false},
        {"a web address", kWaveX, kWaveY, "http://example.org/a.wav\r\n", false},
        {"the Load button", 20, 70, uri(good), false},
        {"the host's window beside the panel", 800, 560, uri(good), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dragTo(c.x, c.y, c.uris)) << c.what;
        EXPECT_EQ(source->status.accept, c.accept) << c.what;
        // A refusal must also name no action, so the atom is 0 and not copy.
        EXPECT_EQ(source->status.action, c.accept ? source->copy : Atom(0)) << c.what;
        EXPECT_EQ(h.editor().surfaceView()->dropHighlight().visible(), c.accept) << c.what;
        source->leave();
        // Gives the leave message time to arrive and be handled before the highlight is checked,
        // and ends this drag before the next case enters.
        idleFor(30);
        EXPECT_FALSE(h.editor().surfaceView()->dropHighlight().visible()) << c.what;
    }
    // Moving on within one drag: the answer follows the pointer.
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(good)));
    EXPECT_TRUE(source->status.accept);
    ASSERT_TRUE(moveTo(20, 70));
    EXPECT_FALSE(source->status.accept);
    ASSERT_TRUE(moveTo(kWaveX, kWaveY));
    EXPECT_TRUE(source->status.accept);
    // Three positions were answered in this drag, two of them over the waveform, from one request
    // for the data.
    EXPECT_EQ(source->requests, 1) << "the list is fetched once a drag";
    source->leave();
    idleFor(30);
    for (int n = 0; n < 10; ++n) EXPECT_FALSE(slot(n).isLoaded()) << "nothing was dropped";
}

TEST_F(X11Drop, AFailingFileShowsItsMessageAndKeepsTheLoop) {
    ASSERT_TRUE(openEditor());
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(good)));
    ASSERT_TRUE(dropHere());
    ASSERT_TRUE(slot(0).isLoaded());
    // Kept from the successful load, to show that the failed one changes neither the slot nor the
    // panel's text.
    const std::string info = h.engine().infoPanel.text();
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(broken)));
    EXPECT_TRUE(source->status.accept) << "a .wav by name";
    ASSERT_TRUE(dropHere());
    EXPECT_FALSE(source->finished.accepted) << "the file could not be taken";
    // The message is a dialog inside the editor, on top of its dialog layer; the cast gives null
    // if anything else is there.
    auto* box = dynamic_cast<CMessageDialog*>(h.editor().dialogLayer()->top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), "Failed to open the wav file " + broken + ".");
    EXPECT_TRUE(slot(0).isLoaded());
    EXPECT_EQ(slot(0).path(), good);
    EXPECT_EQ(h.engine().infoPanel.text(), info);
    // Under the message box nothing more is taken.
    ASSERT_TRUE(dragTo(kWaveX, kWaveY, uri(other)));
    EXPECT_FALSE(source->status.accept);
    source->leave();
    idleFor(30);
}

TEST_F(X11Drop, ClosingTheEditorTakesOurPropertiesOffTheHostsWindow) {
    ASSERT_TRUE(openEditor());
    // The host set no XdndAware of its own here, so the editor has put its proxy on the host's
    // window.
    EXPECT_EQ(windowProperty(window, "XdndProxy"), editorWindow);
    h.dispatch(vst2::effEditClose);
    XSync(host, False);
    // ~0 means the property is gone altogether; a proxy left behind would send later drags to a
    // window that no longer exists.
    EXPECT_EQ(windowProperty(window, "XdndProxy"), Window(~0UL));
    EXPECT_EQ(windowProperty(window, "XdndAware"), Window(~0UL));
}

} // namespace
