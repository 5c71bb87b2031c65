// The VST 3 view in a real X11 window, as a Linux host shows it: the module
// loaded from its bundle, the editor run by the host's run loop (a timer and
// the X connection's descriptor) and no thread of its own.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include "platform/sys/clock.h"
#include "tests/vst3/vst3_test_host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <dirent.h>

#include <cstdint>
#include <vector>

using namespace vst3;

namespace {

// Linux lists one directory entry per thread of the process under /proc/self/task; the names
// starting with a dot are the directory itself and its parent, so they are skipped. Returns 0 when
// the directory cannot be opened.
int threadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// The host's frame: it resizes nothing and offers its run loop.
class CHostFrame final : public IPlugFrame, public linux_ui::IRunLoop {
public:
    // Each base has its own address inside the object, so the cast must pick the right one before
    // the pointer becomes void*. FUnknown is answered through IPlugFrame, because both bases lead
    // to it. An unknown interface leaves null in *obj.
    tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override {
        if (FUnknown::iid.matches(wanted) || IPlugFrame::iid.matches(wanted)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        if (linux_ui::IRunLoop::iid.matches(wanted)) {
            *obj = static_cast<linux_ui::IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The counts are constants: the frame lives on the test's stack and no release may delete it.
    uint32 VX_VST3_CALL addRef() override { return 2; }
    uint32 VX_VST3_CALL release() override { return 1; }
    tresult VX_VST3_CALL resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }
    // There is room for one handler and its descriptor; a second registration would replace the
    // first.
    tresult VX_VST3_CALL registerEventHandler(linux_ui::IEventHandler* h,
                                              linux_ui::FileDescriptor f) override {
        handler = h;
        fd = f;
        return kResultOk;
    }
    // Only the registered handler clears the slot; another pointer leaves it alone and still gets
    // kResultOk. fd keeps its old number, which is why turn looks at handler first.
    tresult VX_VST3_CALL unregisterEventHandler(linux_ui::IEventHandler* h) override {
        if (h == handler) handler = nullptr;
        return kResultOk;
    }
    tresult VX_VST3_CALL registerTimer(linux_ui::ITimerHandler* t, linux_ui::TimerInterval ms) override {
        timer = t;
        interval = ms;
        return kResultOk;
    }
    tresult VX_VST3_CALL unregisterTimer(linux_ui::ITimerHandler* t) override {
        if (t == timer) timer = nullptr;
        return kResultOk;
    }
    // One turn of the host's loop: the descriptor when it is readable, the timer.
    void turn() {
        if (handler && fd >= 0) {
            // A timeout of 0 makes poll return at once, so a turn never waits for the connection.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) handler->onFDIsSet(fd);
        }
        // Fires on every turn, whatever interval was asked for; the caller's sleep sets the pace.
        // The pointer is read after the descriptor's callback, so a timer unregistered there is
        // not called.
        if (timer) timer->onTimer();
    }

    linux_ui::IEventHandler* handler = nullptr;
    linux_ui::ITimerHandler* timer = nullptr;
    int fd = -1;
    linux_ui::TimerInterval interval = 0;
};

} // namespace

TEST(Vst3X11View, TheHostsRunLoopRunsThePanelInItsWindow) {
    Display* display = nullptr;
    for (int tries = 0; !display && tries < 100; ++tries) {
        display = XOpenDisplay(nullptr);
        if (!display) vx::sys::sleepMs(20);
    }
    ASSERT_NE(display, nullptr) << "no X display";
    const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 784, 546, 0, 0, 0);
    XMapWindow(display, host);
    // The view is given only the window's number, so the server must know the window before
    // attached is called.
    XSync(display, False);

    // Declared outside the block below, so the module outlives the plug-in instance made from its
    // factory.
    vst3test::Module module(vst3test::modulePath());
    ASSERT_TRUE(module.loaded());
    {
        vst3test::Instance plugin(module.factory());
        ASSERT_NE(plugin.controller, nullptr);
        IPlugView* view = plugin.controller->createView("editor");
        ASSERT_NE(view, nullptr);
        CHostFrame frame;
        view->setFrame(&frame);
        // Counted after the module and the view exist, so that only threads started from attached
        // onwards make a difference.
        const int threads = threadCount();
        // The window's number itself travels in the pointer argument, not the address of a
        // variable.
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(std::uintptr_t(host)), "X11EmbedWindowID"),
                  kResultOk);
        ASSERT_NE(frame.timer, nullptr);
        EXPECT_EQ(frame.interval, 10u);
        ASSERT_NE(frame.handler, nullptr) << "the X connection's descriptor is watched";
        EXPECT_GE(frame.fd, 0);

        Window rootW = 0, parentW = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(display, host, &rootW, &parentW, &kids, &n);
        ASSERT_EQ(n, 1u) << "the editor's window inside the host's";
        const Window editor = kids[0];
        XFree(kids);
        // The host's loop turns for a while; the panel (or the splash) is drawn.
        bool drawn = false;
        // At most 100 turns with 10 ms of sleep each, about a second, and fewer once something is
        // drawn.
        for (int i = 0; i < 100 && !drawn; ++i) {
            frame.turn();
            vx::sys::sleepMs(10);
            XSync(display, False);
            XImage* image = XGetImage(display, editor, 0, 0, 784, 546, AllPlanes, ZPixmap);
            if (!image) continue;
            // Samples every 11th pixel of every 13th row, at most 72 x 42 = 3024 points; a single
            // pixel other than 0 is enough.
            for (int y = 0; y < 546 && !drawn; y += 13)
                for (int x = 0; x < 784 && !drawn; x += 11)
                    if (XGetPixel(image, x, y) != 0) drawn = true;
            XDestroyImage(image);
        }
        EXPECT_TRUE(drawn);
        EXPECT_EQ(threadCount(), threads) << "no thread of the plug-in's own";

        // The frame still exists here, so the view can take back its timer and handler through it;
        // both slots must be empty when removed returns.
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(frame.timer, nullptr);
        EXPECT_EQ(frame.handler, nullptr);
        XSync(display, False);
        XQueryTree(display, host, &rootW, &parentW, &kids, &n);
        if (kids) XFree(kids);
        EXPECT_EQ(n, 0u) << "the editor's window went with removed";
        // The view lets go of the frame before its own release, and both happen before the frame
        // and the plug-in leave the block.
        view->setFrame(nullptr);
        view->release();
    }
    XDestroyWindow(display, host);
    XCloseDisplay(display);
}
