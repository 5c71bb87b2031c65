#pragma once

#include "platform/gui/geometry.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace vx::gui {

class CWindowRoot;

// Files dragged from other programs onto the editor's X11 window, by the
// XDND protocol (version 5): our window is XdndAware, so a source that walks
// down the window tree finds it; and when the host's top-level window does
// not take drops itself, it is made XdndAware with our window as its
// XdndProxy, so a source that only looks at top-level windows reaches us too
// (over the rest of the host's window the answer is no). The uri-list is
// fetched at the first position, so the answer (XdndStatus accept and copy,
// or refused) follows the names. [ui] throughout.
class CX11DropTarget {
public:
    static constexpr long kVersion = 5;

    CX11DropTarget(::Display* d, ::Window ours, ::Window host, CWindowRoot& root);
    ~CX11DropTarget();
    CX11DropTarget(const CX11DropTarget&) = delete;
    CX11DropTarget& operator=(const CX11DropTarget&) = delete;

    // True when the event was part of a drag (then it is handled).
    bool handle(const XEvent& e);
    // The host's top-level window that forwards to ours, or None.
    ::Window proxiedTopLevel() const { return proxied; }

private:
    void enter(const XClientMessageEvent& m);
    void position(const XClientMessageEvent& m);
    void dropped(const XClientMessageEvent& m);
    void leave();
    void selectionArrived(const XSelectionEvent& s);
    void fetch(Time when);
    void answer();
    void finish();
    void send(Atom type, long l1, long l2, long l3, long l4);
    bool offersUriList(const XClientMessageEvent& m) const;
    void forwardFromTopLevel(::Window host);
    void reset();

    ::Display* display;
    ::Window window;
    ::Window rootWindow = None;
    CWindowRoot& tree;
    ::Window proxied = None;
    std::string hostName;

    Atom aware, proxy, enterAtom, positionAtom, statusAtom, leaveAtom, dropAtom, finishedAtom, selection,
        typeList, actionCopy, uriList, property;

    // The drag under way.
    ::Window source = None;
    ::Window addressed = None; // the window the source sends to (ours or the top-level)
    bool uris = false;
    bool fetching = false;
    bool statusOwed = false;
    bool dropOwed = false;
    std::optional<std::vector<std::string>> files; // fetched; nullopt inside: no usable list
    bool fetched = false;
    CPoint at{};
    bool inside = false;
};

} // namespace vx::gui
