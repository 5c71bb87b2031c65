#pragma once

#include "platform/gui/geometry.h"

#include <windows.h>

#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace vx::gui {

class CWindowRoot;

// Files dragged from other programs onto the editor's window: an OLE drop
// target (CF_HDROP) registered for the window, whose answers follow the
// names (DROPEFFECT_COPY or DROPEFFECT_NONE, the tree's highlight meanwhile),
// and WM_DROPFILES for hosts that only pass that on. A dropped file is
// loaded after the drop has returned to the source (posted to the window),
// so a message box never holds the source's drag loop. A reference-counted
// COM object: the frame holds one reference and lets go of it with detach.
// [ui] throughout, on the window's thread.
// COM interfaces have no virtual destructor: Release frees the object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CWin32DropTarget final : public IDropTarget {
public:
    // The window's message that carries out a drop taken by the OLE target.
    static constexpr UINT kDropMessage = WM_APP + 0x5644;

    // Registers the window; OLE is initialised for the thread unless COM
    // runs there in another mode (then only WM_DROPFILES comes).
    static CWin32DropTarget* attach(HWND window, CWindowRoot& root);
    // Revokes the registration, balances the initialisation and drops the
    // frame's reference; the object answers nothing more.
    void detach();
    // Whether the OLE registration took.
    bool registered() const { return oleRegistered; }
    // The window's WM_DROPFILES and kDropMessage; the drop's file list is freed.
    void dropFiles(HDROP drop);
    void dropPosted();
    // UTF-8 paths of a CF_HDROP list (a DROPFILES block), read within its size.
    static std::vector<std::string> filesOf(HDROP drop);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDropTarget
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

private:
    CWin32DropTarget(HWND window, CWindowRoot& root) : hwnd(window), tree(&root) {}
    ~CWin32DropTarget() = default;
    CPoint clientPoint(POINTL screen) const;
    DWORD answer(POINTL at, DWORD allowed);
    void repaint();

    ULONG references = 1;
    HWND hwnd;
    CWindowRoot* tree;
    bool oleInitialised = false;
    bool oleRegistered = false;
    // The drag under way: its files, read at its entry.
    std::vector<std::string> files;
    bool offered = false;
    // A drop waiting for kDropMessage.
    std::vector<std::string> posted;
    CPoint postedAt{};
};
#pragma GCC diagnostic pop

} // namespace vx::gui
