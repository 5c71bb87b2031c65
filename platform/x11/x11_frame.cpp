/*
 * Puts the editor's frame into a child of the host's X11 window and turns that window's events
 * into calls on the root view. open() creates the window, the frame and the drop target; after
 * that pump() drains the event queue through handle(), and present() copies painted parts of the
 * bitmap to the server. The gone flag ties these together: once the window is destroyed or a
 * present fails, drawing stops and pump() returns false. Keyboard focus is a second piece of
 * shared state, where focusTaken records whether we hold it and focusBefore where it returns.
 * Calls that can meet a dead window run under a CErrorTrap and end with failed(), whose sync
 * brings late errors in while the trap's handler is still installed.
 */
#include "platform/x11/x11_frame.h"

#include "platform/gui/view.h"
#include "platform/sys/clock.h"
#include "platform/x11/x11_drop.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_popup.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace vx::gui {

namespace {

using x11::CErrorTrap;

unsigned flagsOf(unsigned state) {
    unsigned f = 0;
    if (state & Button1Mask) f |= kLeftButton;
    if (state & Button3Mask) f |= kRightButton;
    if (state & ShiftMask) f |= kShift;
    if (state & ControlMask) f |= kControl;
    return f;
}

// An 8-bit channel placed into a visual's mask of any width.
unsigned long channel(int value, unsigned long mask) {
    // An empty mask has no lowest set bit, so the search below would not end.
    if (mask == 0) return 0;
    int low = 0;
    while (!((mask >> low) & 1)) ++low;
    int bits = 0;
    while (low + bits < 64 && ((mask >> (low + bits)) & 1)) ++bits;
    // The value is scaled to the mask's width by a shift. With mask 0xf800, low is 11 and bits is
    // 5, so 255 becomes 255 >> 3 = 31 and lands as 0xf800; with a 10-bit mask it becomes 255 << 2
    // = 1020.
    const unsigned long v =
        bits >= 8 ? (unsigned long)(value) << (bits - 8) : (unsigned long)(value) >> (8 - bits);
    return (v << low) & mask;
}

int keyOf(KeySym k) {
    switch (k) {
    case XK_BackSpace:
        return kKeyBackspace;
    case XK_Tab:
        return kKeyTab;
    case XK_Return:
    case XK_KP_Enter:
        return kKeyReturn;
    case XK_Escape:
        return kKeyEscape;
    case XK_Delete:
    case XK_KP_Delete:
        return kKeyDelete;
    case XK_Left:
        return kKeyLeft;
    case XK_Right:
        return kKeyRight;
    case XK_Up:
        return kKeyUp;
    case XK_Down:
        return kKeyDown;
    case XK_Home:
        return kKeyHome;
    case XK_End:
        return kKeyEnd;
    case XK_Page_Up:
        return kKeyPageUp;
    case XK_Page_Down:
        return kKeyPageDown;
    default:
        // Keysyms from space to tilde equal their ASCII codes, so they pass through as they are. 0
        // means a key we have no use for, and handle() drops it.
        return k >= 0x20 && k < 0x7f ? int(k) : 0;
    }
}

} // namespace

std::unique_ptr<CX11Frame> CX11Frame::open(::Window hostWindow, int width, int height) {
    if (hostWindow == 0 || width <= 0 || height <= 0) return nullptr;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    ::Window w = 0;
    {
        // The trap is in a block of its own so that its handler is removed before the connection
        // is closed below.
        CErrorTrap trap(d);
        XWindowAttributes parent{};
        const bool known = XGetWindowAttributes(d, hostWindow, &parent) != 0;
        if (known && !trap.failed()) {
            XSetWindowAttributes a{};
            a.background_pixmap = None;
            a.event_mask = kEvents;
            w = XCreateWindow(d, hostWindow, 0, 0, unsigned(width), unsigned(height), 0, CopyFromParent,
                              InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
            XMapWindow(d, w);
        }
        // XCreateWindow returns an id without waiting for the server, so a nonzero w proves
        // nothing yet. This second sync also covers the case where the host's window went away
        // after the attributes were read.
        if (trap.failed()) w = 0;
    }
    if (w == 0) {
        XCloseDisplay(d);
        return nullptr;
    }
    std::unique_ptr<CX11Frame> frame(new CX11Frame(d, hostWindow, w, width, height));
    frame->drops = std::make_unique<CX11DropTarget>(d, w, hostWindow, frame->root());
    return frame;
}

CX11Frame::CX11Frame(::Display* d, ::Window parent, ::Window w, int width, int height)
    : CNativeFrame(width, height), connection(d), host(parent), child(w) {
    gc = XCreateGC(connection, child, 0, nullptr);
    makeImage();
}

CX11Frame::~CX11Frame() {
    // Reset by hand because members are destroyed after this body, when the connection is already
    // closed. The focus goes back while child still exists, since giveFocusBack() compares the
    // focused window with it.
    drops.reset();
    dropImage();
    giveFocusBack();
    {
        CErrorTrap trap(connection);
        if (gc) XFreeGC(connection, gc);
        if (!gone) XDestroyWindow(connection, child);
        // The result is of no interest, but the sync is: it collects the errors of the two
        // requests above before the trap restores the previous handler.
        trap.failed();
    }
    XCloseDisplay(connection);
}

void CX11Frame::makeImage() {
    XWindowAttributes a{};
    XGetWindowAttributes(connection, child, &a);
    Visual* v = a.visual;
    // With these masks and byte order a pixel lies in memory as blue, green, red and a fourth
    // byte, so the image can point straight at the bitmap and present() skips the conversion.
    directPixels = (a.depth == 24 || a.depth == 32) && v->red_mask == 0xff0000 && v->green_mask == 0xff00 &&
                   v->blue_mask == 0xff && ImageByteOrder(connection) == LSBFirst;
    CBitmap& f = root().frame();
    if (f.empty()) return;
    // A visual of another layout gets each pixel converted into an image of its own.
    char* data = directPixels
                     ? reinterpret_cast<char*>(f.data())
                     : static_cast<char*>(std::calloc(std::size_t(f.width()) * std::size_t(f.height()), 4));
    if (!data) return;
    // Rows are width * 4 bytes apart whatever the depth, so the buffer of 4 bytes per pixel also
    // suits a 16-bit visual, which fills just part of each row.
    image = XCreateImage(connection, v, unsigned(a.depth), ZPixmap, 0, data, unsigned(f.width()),
                         unsigned(f.height()), 32, f.width() * 4);
    // Without an image nobody has taken over the buffer, so it is freed here; the bitmap's own
    // pixels are not ours to free.
    if (!image && !directPixels) std::free(data);
}

void CX11Frame::dropImage() {
    if (!image) return;
    // XDestroyImage frees the data along with the image. That is right for the calloc'd buffer,
    // but the bitmap's memory has to be detached first.
    if (directPixels) image->data = nullptr; // the frame's own pixels
    XDestroyImage(image);
    image = nullptr;
}

void CX11Frame::resize(int width, int height) {
    // A direct image points into the bitmap that the base class is about to resize, so it goes
    // first and is made anew at the end.
    dropImage();
    CNativeFrame::resize(width, height);
    if (!gone) {
        CErrorTrap trap(connection);
        // The window holds the frame's device pixels.
        XResizeWindow(connection, child, unsigned(root().frame().width()), unsigned(root().frame().height()));
        trap.failed();
    }
    makeImage();
}

void CX11Frame::present(const std::vector<CRect>& painted) {
    if (gone || !image) return;
    const CBitmap& f = root().frame();
    CErrorTrap trap(connection);
    for (const CRect& part : painted) {
        // Clipping to the bitmap keeps the pixel loops and XPutImage inside the image, whatever
        // rectangle an Expose event or a caller names.
        const CRect r = part.intersect(f.bounds());
        if (r.empty()) continue;
        if (!directPixels)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const CColour c = f.pixel(x, y);
                    XPutPixel(image, x, y,
                              channel(redOf(c), image->red_mask) | channel(greenOf(c), image->green_mask) |
                                  channel(blueOf(c), image->blue_mask));
                }
        XPutImage(connection, child, gc, image, r.left, r.top, r.left, r.top, unsigned(r.width()),
                  unsigned(r.height()));
    }
    XFlush(connection);
    // One sync serves all the parts. Any error is taken to mean that the window is dead.
    if (trap.failed()) gone = true;
}

int CX11Frame::eventDescriptor() {
    return connection ? ConnectionNumber(connection) : -1;
}

bool CX11Frame::pump() {
    // XPending reports what is queued without waiting for more, so this returns as soon as the
    // queue is empty. gone is tested again before each event because handling the last one may
    // have set it.
    while (!gone && XPending(connection) > 0) {
        XEvent e;
        XNextEvent(connection, &e);
        handle(e);
    }
    return !gone;
}

void CX11Frame::handle(const XEvent& e) {
    // The drop target looks first, and an event it accepts goes no further.
    if (drops && drops->handle(e)) return;
    switch (e.type) {
    case Expose: {
        const XExposeEvent& x = e.xexpose;
        // The frame still holds those pixels: show them again at once.
        present({CRect::sized(x.x, x.y, x.width, x.height)});
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = e.xbutton;
        if (isWheel(b)) {
            if (e.type == ButtonPress) wheel(b); // each notch is a press and its release
            break;
        }
        if (b.button != Button1 && b.button != Button3) break;
        const bool right = b.button == Button3;
        const CPoint p{b.x, b.y};
        if (e.type == ButtonPress) {
            // X reports the buttons as they were just before the event, so the one now pressed is
            // missing from the state and is added here. On release the state still contains it.
            root().mouseDown(p, right, flagsOf(b.state) | (right ? kRightButton : kLeftButton), nowMs());
            // Asked after the root has handled the press, so that the answer reflects the view the
            // press landed on.
            followKeyboard(true);
        } else {
            root().mouseUp(p, right, flagsOf(b.state));
        }
        break;
    }
    case MotionNotify:
        root().mouseMove({e.xmotion.x, e.xmotion.y}, flagsOf(e.xmotion.state));
        break;
    case KeyPress: {
        // One that came before we noticed the user went elsewhere is not ours.
        if (!focusTaken && !holdsKeyboard) break;
        // XLookupKeysym wants a pointer to a non-const event, hence the copy. Index 0 is the
        // unshifted symbol: Shift+A arrives as 'a' with kShift in the flags.
        XKeyEvent k = e.xkey;
        const int key = keyOf(XLookupKeysym(&k, 0));
        if (key != 0) root().keyDown(key, flagsOf(k.state));
        break;
    }
    case FocusIn:
    case FocusOut:
        focusMoved();
        break;
    case DestroyNotify:
        if (e.xdestroywindow.window == child) gone = true;
        break;
    default:
        break;
    }
}

// The argument is not used: followKeyboard() asks the root itself, and false says that no press is
// behind the call.
void CX11Frame::keyboardNeeded(bool) {
    followKeyboard(false);
}

// A press asks for the focus even when focusTaken is already set, because the flag can lag behind
// a focus change whose event is still queued. Without a press, the focus is requested only if we
// do not have it.
void CX11Frame::followKeyboard(bool pressed) {
    const bool needed = holdsKeyboard || root().keyboardNeeded();
    if (needed && (pressed || !focusTaken)) takeFocus();
    if (!needed && focusTaken) giveFocusBack();
}

void CX11Frame::rememberFocus() {
    ::Window now = None;
    int revert = RevertToParent;
    XGetInputFocus(connection, &now, &revert);
    // If child already has the focus, the earlier record stays; overwriting it would make
    // giveFocusBack() return the focus to ourselves.
    if (now == child) return;
    focusBefore = now;
    revertBefore = revert;
}

void CX11Frame::takeFocus() {
    if (gone) return;
    CErrorTrap trap(connection);
    rememberFocus();
    // Only a viewable window can have the focus; a popup asks again once it shows.
    XWindowAttributes a{};
    if (!XGetWindowAttributes(connection, child, &a) || a.map_state != IsViewable) {
        trap.failed();
        return;
    }
    XSetInputFocus(connection, child, RevertToParent, CurrentTime);
    // The flag follows the server's verdict, as the window can be unmapped between the test and
    // the request. Keys are selected only after a success.
    focusTaken = !trap.failed();
    if (focusTaken) selectKeys(true);
}

void CX11Frame::focusMoved() {
    ::Window now = None;
    int revert = RevertToParent;
    {
        CErrorTrap trap(connection);
        XGetInputFocus(connection, &now, &revert);
        if (trap.failed()) return;
    }
    const bool ours = now == child;
    // Our own focus changes come back as events too. By then the flag agrees with the server, so
    // they end here.
    if (ours == focusTaken) return;
    if (ours) {
        // Handed to us (the window manager gives a dialog back its focus):
        // kept only where we would have taken it.
        if (!holdsKeyboard && !root().keyboardNeeded()) return;
        focusTaken = true;
        selectKeys(true);
    } else {
        // The user went elsewhere: theirs it stays, and a press takes it again.
        focusTaken = false;
        selectKeys(false);
    }
}

void CX11Frame::selectKeys(bool on) {
    // Without the keys selected, a key pressed with the pointer over the
    // editor goes on to the host's window, whose shortcut it is.
    CErrorTrap trap(connection);
    // XSelectInput replaces the whole mask, so kEvents is given again each time. A popup keeps its
    // keys while holdsKeyboard is set, even with on false.
    XSelectInput(connection, child, kEvents | (on || holdsKeyboard ? KeyPressMask : 0));
    trap.failed();
}

void CX11Frame::giveFocusBack() {
    if (!focusTaken) return;
    // Cleared before the test of gone, so a dead window does not leave the flag set.
    focusTaken = false;
    if (gone) return;
    selectKeys(false);
    CErrorTrap trap(connection);
    ::Window now = None;
    int revert = RevertToParent;
    XGetInputFocus(connection, &now, &revert);
    // Someone else took it meanwhile: theirs it stays.
    if (now != child) {
        trap.failed();
        return;
    }
    ::Window to = focusBefore;
    // The remembered window may have been destroyed or hidden since, and focusing it would be an
    // error; the focus then follows the pointer. None and PointerRoot are not windows and need no
    // test.
    if (to != None && to != PointerRoot) {
        XWindowAttributes a{};
        const bool viewable = XGetWindowAttributes(connection, to, &a) && a.map_state == IsViewable;
        if (trap.failed() || !viewable) to = PointerRoot;
    }
    XSetInputFocus(connection, to, to == focusBefore ? revertBefore : RevertToPointerRoot, CurrentTime);
    XFlush(connection);
    trap.failed();
}

std::unique_ptr<CNativeFrame> CX11Frame::openPopup(int width, int height, const std::string& title) {
    if (gone || width <= 0 || height <= 0) return nullptr;
    CErrorTrap trap(connection);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(connection, child, &a)) {
        trap.failed();
        return nullptr;
    }
    int x = 0, y = 0;
    ::Window ignored = 0;
    // Turns the child's top left corner into root coordinates, which the popup's place is given
    // in.
    XTranslateCoordinates(connection, child, a.root, 0, 0, &x, &y, &ignored);
    const ::Window owner = x11::topLevelOf(connection, host);
    if (trap.failed()) return nullptr;
    // Centred on the editor, wholly on the screen where it fits.
    const int screenW = WidthOfScreen(a.screen), screenH = HeightOfScreen(a.screen);
    // With the editor at x = 100 and 800 wide, a 400 wide dialog goes to 100 + 200 = 300. A 2000
    // wide dialog on a 1920 screen gives an upper limit of max(0, -80) = 0 and so starts at 0;
    // without the max, clamp would get its limits in the wrong order.
    const int left = std::clamp(x + (a.width - width) / 2, 0, std::max(0, screenW - width));
    const int top = std::clamp(y + (a.height - height) / 2, 0, std::max(0, screenH - height));
    // The popup opens its own connection to the same display, so its events do not mix with this
    // frame's queue.
    return CX11Popup::open(DisplayString(connection), owner, CRect::sized(left, top, width, height), title);
}

bool CX11Frame::isWheel(const XButtonEvent& b) {
    return b.button >= Button4 && b.button <= Button5 + 2;
}

void CX11Frame::wheel(const XButtonEvent& b) {
    // Xlib names just five buttons, so 6 and 7 are written from Button5. Button 7 gives a
    // horizontal +kWheelDelta, button 6 a horizontal -kWheelDelta.
    const bool horizontal = b.button > Button5;
    const bool forward = b.button == Button4 || b.button == Button5 + 2;
    // mouseWheel() takes no time, unlike mouseDown(), so the root's clock is set beforehand.
    root().setClock(nowMs());
    root().mouseWheel({b.x, b.y}, forward ? kWheelDelta : -kWheelDelta, horizontal, flagsOf(b.state));
}

std::uint32_t CX11Frame::nowMs() {
    return vx::sys::timeMs();
}

} // namespace vx::gui
