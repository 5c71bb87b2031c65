#pragma once

// A small XDND source (version 5) of the tests' own, as a file manager is
// one: it finds the target window under a point of the screen the way
// sources do (the top-level window, or the deepest XdndAware window on the
// way down), follows XdndProxy, offers a text/uri-list, answers the
// selection request and records the target's XdndStatus and XdndFinished.
// The caller moves both sides on (pump here, the editor's idle there).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace vxtest {

class CXdndSource {
public:
    enum class Finding { kTopLevel, kDeepest };
    struct Reply {
        int count = 0;
        bool accept = false;
        Atom action = 0;
        Window target = 0;
    };
    struct Finished {
        bool got = false;
        bool accepted = false;
        Atom action = 0;
    };

    explicit CXdndSource(Display* d) : display(d) {
        root = DefaultRootWindow(d);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        window = XCreateWindow(d, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                               CWOverrideRedirect, &a);
        aware = atom("XdndAware");
        proxy = atom("XdndProxy");
        selection = atom("XdndSelection");
        uriList = atom("text/uri-list");
        copy = atom("XdndActionCopy");
        typeList = atom("XdndTypeList");
        wmState = atom("WM_STATE");
    }
    ~CXdndSource() { XDestroyWindow(display, window); }

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }
    Window sourceWindow() const { return window; }

    // The window a source sends to for a point of the screen (0: none) and
    // the one it names as the target (the top-level when proxied).
    bool findTarget(int rootX, int rootY, Finding how, Window& namedOut, Window& sendOut) {
        namedOut = sendOut = 0;
        std::vector<Window> path; // root's child down to the deepest window under the point
        for (Window w = root;;) {
            int x = 0, y = 0;
            Window child = 0;
            if (!XTranslateCoordinates(display, root, w, rootX, rootY, &x, &y, &child) || child == 0) break;
            path.push_back(child);
            w = child;
        }
        if (path.empty()) return false;
        if (how == Finding::kTopLevel) {
            Window top = 0;
            for (Window w : path)
                if (has(w, wmState)) {
                    top = w;
                    break;
                }
            if (top == 0) top = path.front();
            if (!has(top, aware)) return false;
            namedOut = top;
        } else {
            for (auto it = path.rbegin(); it != path.rend() && namedOut == 0; ++it)
                if (has(*it, aware)) namedOut = *it;
            if (namedOut == 0) return false;
        }
        sendOut = namedOut;
        Window via = 0;
        if (windowProperty(namedOut, proxy, via) && via != 0) {
            Window self = 0;
            // A proxy that does not name itself is a stale one: ignored.
            if (windowProperty(via, proxy, self) && self == via) sendOut = via;
        }
        return true;
    }

    // A drag of these URIs starts over target (named, sent to sendTo); with
    // manyTypes the types go in XdndTypeList.
    void enter(Window namedTarget, Window sendTarget, const std::string& uris, bool manyTypes = false) {
        data = uris;
        named = namedTarget;
        sendTo = sendTarget;
        status = {};
        finished = {};
        requests = 0;
        XSetSelectionOwner(display, selection, window, CurrentTime);
        long l1 = 5L << 24;
        long types[3] = {long(uriList), 0, 0};
        if (manyTypes) {
            const Atom list[4] = {atom("text/plain"), atom("UTF8_STRING"), atom("TEXT"), uriList};
            XChangeProperty(display, window, typeList, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list), 4);
            l1 |= 1;
            types[0] = long(list[0]);
            types[1] = long(list[1]);
            types[2] = long(list[2]);
        }
        send("XdndEnter", l1, types[0], types[1], types[2]);
    }
    void position(int rootX, int rootY) {
        send("XdndPosition", 0, (long(rootX) << 16) | long(rootY), CurrentTime, long(copy));
    }
    void drop() { send("XdndDrop", 0, CurrentTime, 0, 0); }
    void leave() { send("XdndLeave", 0, 0, 0, 0); }

    // Handles what came to the source: the target's answers and its request for the data.
    void pump() {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == SelectionRequest)
                answer(e.xselectionrequest);
            else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus")) {
                ++status.count;
                status.target = Window(e.xclient.data.l[0]);
                status.accept = (e.xclient.data.l[1] & 1) != 0;
                status.action = Atom(e.xclient.data.l[4]);
            } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
                finished.got = true;
                finished.accepted = (e.xclient.data.l[1] & 1) != 0;
                finished.action = Atom(e.xclient.data.l[2]);
            }
        }
    }

    Reply status;
    Finished finished;
    int requests = 0; // selection requests this drag
    Atom copy = 0;

private:
    bool has(Window w, Atom name) const {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* value = nullptr;
        const bool ok = XGetWindowProperty(display, w, name, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                           &after, &value) == Success &&
                        type != None;
        if (value) XFree(value);
        return ok;
    }
    bool windowProperty(Window w, Atom name, Window& out) const {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* value = nullptr;
        const bool ok = XGetWindowProperty(display, w, name, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                           &after, &value) == Success &&
                        type == XA_WINDOW && n == 1;
        if (ok) out = Window(*reinterpret_cast<long*>(value));
        if (value) XFree(value);
        return ok;
    }
    void send(const char* type, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = named;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(window);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(display, sendTo, False, NoEventMask, &e);
        XFlush(display);
    }
    void answer(const XSelectionRequestEvent& r) {
        ++requests;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (r.selection == selection && r.target == uriList && r.property != None) {
            XChangeProperty(display, r.requestor, r.property, uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
            reply.xselection.property = r.property;
        }
        XSendEvent(display, r.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    Display* display;
    Window root = 0;
    Window window = 0;
    Window named = 0;
    Window sendTo = 0;
    std::string data;
    Atom aware = 0, proxy = 0, selection = 0, uriList = 0, typeList = 0, wmState = 0;
};

} // namespace vxtest
