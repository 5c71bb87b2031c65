/*
 * Answers the XDND messages of a drag over the editor's window and hands the dropped files to the
 * window tree. A drag runs from enter through position to dropped or leave, and its state is
 * cleared by reset. The file list comes later as a SelectionNotify, so a position or drop that
 * arrives before it is noted in statusOwed or dropOwed, and selectionArrived pays that debt. Calls
 * that touch other programs' windows run under a CErrorTrap, because such a window can vanish at
 * any moment.
 */
#include "platform/x11/x11_drop.h"

#include "platform/gui/uri_list.h"
#include "platform/gui/window_root.h"
#include "platform/x11/x11_error_trap.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>

namespace vx::gui {

using x11::CErrorTrap;

namespace {

// A uri-list longer than this is not one the user dragged by hand.
constexpr long kMaxListLongs = 1L << 18;

// Asks for one unit of the property, enough to tell whether it exists: a missing one reads
// successfully with type None. valueOut is left alone unless the property holds exactly one 32-bit
// item. The window may be another program's, so callers hold an error trap.
bool hasProperty(::Display* d, ::Window w, Atom name, Atom* valueOut = nullptr) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(d, w, name, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                         &after, &data) == Success;
    const bool there = read && type != None;
    // Xlib returns 32-bit items as an array of long, eight bytes each on 64-bit Linux, so the data
    // is read as long.
    if (there && valueOut && format == 32 && count == 1) *valueOut = Atom(*reinterpret_cast<long*>(data));
    if (data) XFree(data);
    return there;
}

} // namespace

CX11DropTarget::CX11DropTarget(::Display* d, ::Window ours, ::Window host, CWindowRoot& root)
    : display(d), window(ours), tree(root) {
    aware = XInternAtom(d, "XdndAware", False);
    proxy = XInternAtom(d, "XdndProxy", False);
    enterAtom = XInternAtom(d, "XdndEnter", False);
    positionAtom = XInternAtom(d, "XdndPosition", False);
    statusAtom = XInternAtom(d, "XdndStatus", False);
    leaveAtom = XInternAtom(d, "XdndLeave", False);
    dropAtom = XInternAtom(d, "XdndDrop", False);
    finishedAtom = XInternAtom(d, "XdndFinished", False);
    selection = XInternAtom(d, "XdndSelection", False);
    typeList = XInternAtom(d, "XdndTypeList", False);
    actionCopy = XInternAtom(d, "XdndActionCopy", False);
    uriList = XInternAtom(d, "text/uri-list", False);
    property = XInternAtom(d, "VORNIX_DROPPED", False);
    // Zeroed and filled to one byte less than its size, so a truncated name still ends in a null.
    // If the call fails, hostName stays empty.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) == 0) hostName = name;

    CErrorTrap trap(d);
    XWindowAttributes a{};
    // On failure rootWindow stays None, and forwardFromTopLevel below then does nothing.
    if (XGetWindowAttributes(d, ours, &a)) rootWindow = a.root;
    const long version = kVersion;
    XChangeProperty(d, ours, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    forwardFromTopLevel(host);
    trap.failed();
}

CX11DropTarget::~CX11DropTarget() {
    CErrorTrap trap(display);
    // Only what is still ours: the host may have taken its window over meanwhile.
    Atom to = None;
    // The property is read back and must still name our window; a proxy set by someone else since
    // then stays in place.
    if (proxied != None && hasProperty(display, proxied, proxy, &to) && to == window) {
        XDeleteProperty(display, proxied, proxy);
        XDeleteProperty(display, proxied, aware);
    }
    trap.failed();
}

void CX11DropTarget::forwardFromTopLevel(::Window host) {
    if (rootWindow == None) return;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // Up to the root: the highest window with WM_STATE is the client top-level
    // a source finds; without a window manager, the one below the root.
    ::Window top = None, below = None;
    // top is overwritten on the way up, so the last match wins. With our parent inside a main
    // window that has WM_STATE, itself inside a window manager's border, top ends as the main
    // window and below as the border.
    for (::Window w = host; w != None && w != rootWindow;) {
        below = w;
        if (hasProperty(display, w, wmState)) top = w;
        ::Window rootOut = None, parent = None;
        ::Window* kids = nullptr;
        unsigned int count = 0;
        // A failed query ends the walk, and what was found so far is used.
        if (!XQueryTree(display, w, &rootOut, &parent, &kids, &count)) break;
        if (kids) XFree(kids);
        w = parent;
    }
    if (top == None) top = below;
    // A host that takes drops itself keeps them; sources that walk down still find us.
    if (top == None || top == window || hasProperty(display, top, aware)) return;
    const long version = kVersion;
    // The proxy window must carry the property too, naming itself; that is how a source tells a
    // live proxy from a stale one. XdndAware goes onto the top-level last, so a source that sees
    // it there also finds the proxy.
    const long self = long(window);
    XChangeProperty(display, window, proxy, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&self), 1);
    XChangeProperty(display, top, proxy, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&self), 1);
    XChangeProperty(display, top, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    proxied = top;
}

bool CX11DropTarget::handle(const XEvent& e) {
    if (e.type == SelectionNotify) {
        // Answers to other selections or windows are left for the caller's other handlers.
        if (e.xselection.requestor != window || e.xselection.selection != selection) return false;
        selectionArrived(e.xselection);
        return true;
    }
    if (e.type != ClientMessage || e.xclient.format != 32) return false;
    const XClientMessageEvent& m = e.xclient;
    const Atom type = m.message_type;
    if (type == enterAtom)
        enter(m);
    else if (type == positionAtom)
        position(m);
    else if (type == dropAtom)
        dropped(m);
    else if (type == leaveAtom) {
        // A leave from a window that is not the current source changes nothing, but still counts
        // as handled.
        if (::Window(m.data.l[0]) == source) leave();
    } else
        return false;
    return true;
}

bool CX11DropTarget::offersUriList(const XClientMessageEvent& m) const {
    // Bit 0 says that the source has more than three types. Without it the types are in items 2 to
    // 4.
    if ((m.data.l[1] & 1) == 0) {
        for (int i = 2; i <= 4; ++i)
            if (Atom(m.data.l[i]) == uriList) return true;
        return false;
    }
    // More than three types: the source's list.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    CErrorTrap trap(display);
    // Reads at most 256 atoms and does not delete the property, which belongs to the source.
    if (XGetWindowProperty(display, ::Window(m.data.l[0]), typeList, 0, 256, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32 && data) {
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = Atom(atoms[i]) == uriList;
    }
    if (data) XFree(data);
    trap.failed();
    return found;
}

// Does not tell the tree, so a caller that may still be inside calls dragLeave first. With
// fetching cleared, a list that arrives late is discarded.
void CX11DropTarget::reset() {
    source = None;
    addressed = None;
    uris = fetching = statusOwed = dropOwed = fetched = inside = false;
    files.reset();
}

void CX11DropTarget::enter(const XClientMessageEvent& m) {
    if (source != None) leave();
    // Cleared before the version test, so a refused source leaves source as None and its later
    // messages are ignored. The version is the top byte: 0x05000001 gives 5.
    reset();
    // An older source than version 3 speaks another protocol.
    if ((m.data.l[1] >> 24) < 3) return;
    source = ::Window(m.data.l[0]);
    addressed = m.window;
    uris = offersUriList(m);
}

void CX11DropTarget::position(const XClientMessageEvent& m) {
    if (::Window(m.data.l[0]) != source || source == None) return;
    addressed = m.window;
    // Root coordinates are packed as x in the high 16 bits and y in the low: 0x012C00C8 is (300,
    // 200).
    const int rootX = int((m.data.l[2] >> 16) & 0xffff);
    const int rootY = int(m.data.l[2] & 0xffff);
    int x = 0, y = 0;
    ::Window child = None;
    {
        CErrorTrap trap(display);
        XTranslateCoordinates(display, rootWindow, window, rootX, rootY, &x, &y, &child);
        trap.failed();
    }
    at = {x, y};
    if (uris && !fetched) {
        // A further position during the fetch just updates the point; one request serves the whole
        // drag.
        statusOwed = true;
        // The source waits for our answer before its next position.
        if (!fetching) fetch(Time(m.data.l[3]));
        return;
    }
    // Without a uri-list, files is empty here and the source is refused at once.
    answer();
}

void CX11DropTarget::fetch(Time when) {
    // Set before the request, because the failure path below calls selectionArrived, which ignores
    // a list nobody is waiting for.
    fetching = true;
    CErrorTrap trap(display);
    XConvertSelection(display, selection, uriList, property, window, when);
    XFlush(display);
    // A failed request may bring no SelectionNotify. The zeroed event has property None and takes
    // the same path as a source that cannot convert, so the owed answer still goes out.
    if (trap.failed()) selectionArrived(XSelectionEvent{});
}

void CX11DropTarget::selectionArrived(const XSelectionEvent& s) {
    if (!fetching) {
        // The drag it was for has ended: only its data goes.
        if (s.property != None) {
            CErrorTrap trap(display);
            XDeleteProperty(display, window, s.property);
            trap.failed();
        }
        return;
    }
    fetching = false;
    // Set even when no usable list came, so the drag is not asked for it again.
    fetched = true;
    files.reset();
    if (s.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        CErrorTrap trap(display);
        // The length counts four-byte units, so 2^18 of them allow 1 MiB; a longer list leaves
        // after above zero and is refused. True deletes the property once it is read to its end.
        // INCR announces a transfer in pieces, which is not taken.
        if (XGetWindowProperty(display, window, s.property, 0, kMaxListLongs, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 8 && after == 0 && type != XInternAtom(display, "INCR", False))
            files = localFilesOf(std::string_view(reinterpret_cast<const char*>(data), count), hostName);
        if (data) XFree(data);
        trap.failed();
    }
    // An owed drop goes before an owed status, since finish ends the drag and clears both.
    if (dropOwed)
        finish();
    else if (statusOwed)
        answer();
}

void CX11DropTarget::answer() {
    statusOwed = false;
    bool accept = false;
    if (files && !files->empty()) {
        accept = tree.dragOver(at, *files);
        // Set even if the tree refuses the place: it has seen the drag and must be told when it
        // goes.
        inside = true;
    } else if (inside) {
        tree.dragLeave();
        inside = false;
    }
    // No rectangle: every move is asked about, the answer changes with the place.
    send(statusAtom, accept ? 1 : 0, 0, 0, accept ? long(actionCopy) : long(None));
}

void CX11DropTarget::dropped(const XClientMessageEvent& m) {
    if (::Window(m.data.l[0]) != source || source == None) return;
    addressed = m.window;
    if (uris && !fetched) {
        dropOwed = true;
        // A drop carries its time in item 2, a position in item 3.
        if (!fetching) fetch(Time(m.data.l[2]));
        return;
    }
    finish();
}

void CX11DropTarget::finish() {
    const bool taken = files && !files->empty() && tree.drop(at, *files);
    if (!taken && inside) tree.dragLeave();
    // Sent for a refused drop too, as the source waits for it. It must precede reset, which clears
    // the source that send writes to.
    send(finishedAtom, taken ? 1 : 0, taken ? long(actionCopy) : long(None), 0, 0);
    reset();
}

void CX11DropTarget::leave() {
    if (inside) tree.dragLeave();
    reset();
}

void CX11DropTarget::send(Atom type, long l1, long l2, long l3, long l4) {
    if (source == None) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    // The window the source believes it talks to, ours or the host's top-level.
    e.xclient.data.l[0] = long(addressed != None ? addressed : window);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    CErrorTrap trap(display);
    XSendEvent(display, source, False, NoEventMask, &e);
    // Flushed at once, or the reply could sit in Xlib's buffer while the source waits.
    XFlush(display);
    trap.failed();
}

} // namespace vx::gui
