// The edit window on Linux: a plain top-level X11 window.
#ifndef _WIN32
#include "host/edit_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace {

// Owns its own connection to the X server as well as the window. Requests and events here go
// through that connection, apart from any the plug-in opens.
class CX11EditWindow : public CEditWindow {
public:
    CX11EditWindow(Display* d, Window w, Atom close) : display(d), window(w), deleteWindow(close) {}
    ~CX11EditWindow() override {
        // The window goes first, since destroying it needs the open connection.
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // The window id itself is carried in the pointer; it is not an address to read from.
    void* handle() override { return reinterpret_cast<void*>(std::uintptr_t(window)); }
    bool pump() override {
        // XNextEvent would block on an empty queue, so it is called only while events are pending.
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            // The close button only sets the flag. The window stays until the destructor, which
            // gives the caller time to close the editor.
            if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) closed = true;
        }
        return !closed;
    }
    void resize(int width, int height) override {
        XResizeWindow(display, window, unsigned(width), unsigned(height));
        // Sends the request now instead of leaving it in the output buffer.
        XFlush(display);
    }
    bool click(int x, int y) override {
        // The deepest window at the point: the editor's, inside ours.
        Window target = window, child = 0;
        int tx = x, ty = y;
        for (;;) {
            int cx = 0, cy = 0;
            // Translating a window's point to itself leaves the point as it is but reports the
            // child that contains it. Zero means no deeper window, and the search ends.
            if (!XTranslateCoordinates(display, target, target, tx, ty, &cx, &cy, &child) || child == 0)
                break;
            int nx = 0, ny = 0;
            Window ignored = 0;
            // The point is carried into the child's coordinates. With a child at 20,10 inside its
            // parent, 100,50 becomes 80,40.
            XTranslateCoordinates(display, target, child, tx, ty, &nx, &ny, &ignored);
            target = child;
            tx = nx;
            ty = ny;
        }
        for (const bool press : {true, false}) {
            XEvent e{};
            e.xbutton.type = press ? ButtonPress : ButtonRelease;
            e.xbutton.display = display;
            e.xbutton.window = target;
            e.xbutton.x = tx;
            e.xbutton.y = ty;
            e.xbutton.button = Button1;
            // The state field holds the buttons as they were just before the event: none for the
            // press, the left button for the release.
            e.xbutton.state = press ? 0 : Button1Mask;
            e.xbutton.same_screen = True;
            XSendEvent(display, target, False, press ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        // Waits until the server has handled both events, so the click is on its way to the editor
        // before this returns.
        XSync(display, False);
        return true;
    }
    bool picture(std::vector<std::uint32_t>& pixels, int& width, int& height) override {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, window, &a) || a.width <= 0 || a.height <= 0) return false;
        // The screen where the window is: a plug-in's dialogs are windows of
        // their own in front of it, and the user sees them there.
        int left = 0, top = 0;
        Window ignored = 0;
        // Finds where the window's top left corner lies on the root window, whose coordinates the
        // capture uses.
        XTranslateCoordinates(display, window, a.root, 0, 0, &left, &top, &ignored);
        const int screenW = WidthOfScreen(a.screen), screenH = HeightOfScreen(a.screen);
        // XGetImage raises an X error for a rectangle that leaves the screen, and the default
        // handler ends the process. A window partly off the screen is therefore refused.
        if (left < 0 || top < 0 || left + a.width > screenW || top + a.height > screenH) return false;
        XImage* image =
            XGetImage(display, a.root, left, top, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) return false;
        width = a.width;
        height = a.height;
        // Rows follow each other without padding: at a width of 800, the point 5,2 is element
        // 1605. The mask below clears everything above the 24 colour bits.
        pixels.assign(std::size_t(width) * std::size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                    std::uint32_t(XGetPixel(image, x, y) & 0xffffff);
        // Frees the pixel data along with the image structure.
        XDestroyImage(image);
        return true;
    }

private:
    Display* display;
    Window window;
    Atom deleteWindow;
    bool closed = false;
};

} // namespace

std::unique_ptr<CEditWindow> CEditWindow::create(int width, int height, const std::string& title,
                                                 std::string& error) {
    // A null name takes the display from the DISPLAY variable.
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error = "no X display (set DISPLAY, or run under xvfb-run)";
        return nullptr;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width), unsigned(height), 0,
                                         0, BlackPixel(d, DefaultScreen(d)));
    XStoreName(d, w, title.c_str());
    // A window of fixed size: the panel does not stretch.
    XSizeHints* hints = XAllocSizeHints();
    // If the allocation fails, the window simply goes without size hints.
    if (hints) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(d, w, hints);
        XFree(hints);
    }
    Atom close = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // Asks the window manager for a message when the user closes the window. Without this it may
    // cut the connection instead, and pump would never see the close.
    XSetWMProtocols(d, w, &close, 1);
    XMapWindow(d, w);
    // The server must know the window before its id goes to an editor, which may use a connection
    // of its own.
    XSync(d, False);
    return std::make_unique<CX11EditWindow>(d, w, close);
}
#endif
