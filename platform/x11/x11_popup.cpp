#include "platform/x11/x11_popup.h"

#include "platform/x11/x11_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace vx::gui {

namespace x11 {

::Window topLevelOf(::Display* d, ::Window w) {
    const Atom state = XInternAtom(d, "WM_STATE", False);
    // A bound on the walk: a tree that changes under us must not keep it going.
    for (int depth = 0; depth < 64 && w != None; ++depth) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, state, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                               &data) == Success) {
            if (data) XFree(data);
            if (type != None) return w;
        }
        ::Window rootW = None, parentW = None, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &rootW, &parentW, &kids, &n)) return w;
        if (kids) XFree(kids);
        if (parentW == None || parentW == rootW) return w;
        w = parentW;
    }
    return w;
}

} // namespace x11

namespace {

// The window manager hints of the Motif toolkit, which window managers still read.
constexpr long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr long kMotifMove = 4, kMotifClose = 32;
constexpr long kMotifBorder = 2, kMotifTitle = 8, kMotifMenu = 16;

void setAtoms(::Display* d, ::Window w, const char* property, const char* value) {
    const Atom a = XInternAtom(d, value, False);
    XChangeProperty(d, w, XInternAtom(d, property, False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&a), 1);
}

} // namespace

std::unique_ptr<CX11Popup> CX11Popup::open(const char* displayName, ::Window owner, const CRect& place,
                                           const std::string& title) {
    ::Display* d = XOpenDisplay(displayName);
    if (!d) return nullptr;
    const ::Window rootW = DefaultRootWindow(d);
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = kEvents | KeyPressMask;
    const ::Window w =
        XCreateWindow(d, rootW, place.left, place.top, unsigned(place.width()), unsigned(place.height()), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
    if (!w) {
        XCloseDisplay(d);
        return nullptr;
    }
    // The place is ours (the window manager's frame goes there) and the size fixed.
    if (XSizeHints* size = XAllocSizeHints()) {
        size->flags = USPosition | PPosition | PMinSize | PMaxSize;
        size->x = place.left;
        size->y = place.top;
        size->min_width = size->max_width = place.width();
        size->min_height = size->max_height = place.height();
        XSetWMNormalHints(d, w, size);
        XFree(size);
    }
    if (XWMHints* hints = XAllocWMHints()) {
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(d, w, hints);
        XFree(hints);
    }
    if (XClassHint* names = XAllocClassHint()) {
        char name[] = "vornix", kind[] = "Vornix";
        names->res_name = name;
        names->res_class = kind;
        XSetClassHint(d, w, names);
        XFree(names);
    }
    XStoreName(d, w, title.c_str());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    if (owner != None) XSetTransientForHint(d, w, owner);
    // A modal dialog moves and closes, but is never minimised (it would
    // leave the editor waiting for it) nor maximised.
    const long motif[5] = {kMotifFunctions | kMotifDecorations, kMotifMove | kMotifClose,
                           kMotifBorder | kMotifTitle | kMotifMenu, 0, 0};
    const Atom motifHints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, w, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    setAtoms(d, w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    setAtoms(d, w, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");

    std::unique_ptr<CX11Popup> popup(new CX11Popup(d, rootW, w, place));
    popup->protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    popup->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &popup->deleteWindow, 1);
    // Before it shows: the focus goes back there when it closes.
    popup->rememberFocus();
    XMapRaised(d, w);
    XFlush(d);
    return popup;
}

CX11Popup::CX11Popup(::Display* d, ::Window rootW, ::Window w, const CRect& place)
    : CX11Frame(d, rootW, w, place.width(), place.height()), at{place.left, place.top} {
    holdsKeyboard = true;
}

CX11Popup::~CX11Popup() {
    hide();
}

void CX11Popup::handle(const XEvent& e) {
    switch (e.type) {
    case ClientMessage:
        if (e.xclient.message_type == protocols && Atom(e.xclient.data.l[0]) == deleteWindow &&
            closeRequested) {
            // A copy: the handler may clear the one we hold.
            const std::function<void()> close = closeRequested;
            close();
            return;
        }
        break;
    case MapNotify:
    case Expose:
        // The window manager may or may not hand it over on mapping; once it
        // can be seen it asks for the focus itself.
        if (shown && !focusTaken) takeFocus();
        break;
    default:
        break;
    }
    CX11Frame::handle(e);
}

void CX11Popup::moveBy(int dx, int dy) {
    if (!shown || isGone() || (dx == 0 && dy == 0)) return;
    at = {at.x + dx, at.y + dy};
    x11::CErrorTrap trap(display());
    XMoveWindow(display(), window(), at.x, at.y);
    trap.failed();
}

void CX11Popup::raise() {
    if (!shown || isGone()) return;
    x11::CErrorTrap trap(display());
    XRaiseWindow(display(), window());
    trap.failed();
    takeFocus();
}

void CX11Popup::hide() {
    if (!shown) return;
    shown = false;
    holdsKeyboard = false;
    // Back before it goes: its unmapping would send the focus to the root.
    giveFocusBack();
    if (isGone()) return;
    x11::CErrorTrap trap(display());
    XUnmapWindow(display(), window());
    trap.failed();
}

} // namespace vx::gui
