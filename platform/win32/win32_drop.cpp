#include "platform/win32/win32_drop.h"

#include "platform/gui/window_root.h"
#include "platform/win32/wide_text.h"

namespace vx::gui {

CWin32DropTarget* CWin32DropTarget::attach(HWND window, CWindowRoot& root) {
    auto* target = new CWin32DropTarget(window, root);
    // A host's thread may have COM already: S_FALSE is then one more count
    // to balance; a multithreaded apartment refuses OLE drags altogether.
    const HRESULT init = OleInitialize(nullptr);
    target->oleInitialised = init == S_OK || init == S_FALSE;
    if (target->oleInitialised) target->oleRegistered = RegisterDragDrop(window, target) == S_OK;
    DragAcceptFiles(window, TRUE);
    return target;
}

void CWin32DropTarget::detach() {
    if (tree && files.size()) tree->dragLeave();
    tree = nullptr;
    if (hwnd && IsWindow(hwnd)) {
        if (oleRegistered) RevokeDragDrop(hwnd);
        DragAcceptFiles(hwnd, FALSE);
    }
    oleRegistered = false;
    if (oleInitialised) OleUninitialize();
    oleInitialised = false;
    hwnd = nullptr;
    Release();
}

HRESULT CWin32DropTarget::QueryInterface(REFIID id, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CWin32DropTarget::AddRef() {
    return ++references;
}

ULONG CWin32DropTarget::Release() {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

std::vector<std::string> CWin32DropTarget::filesOf(HDROP drop) {
    std::vector<std::string> out;
    if (!drop) return out;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) continue;
        std::wstring name(std::size_t(length) + 1, L'\0');
        const UINT got = DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(got);
        const std::string path = win32::narrow(name);
        if (!path.empty()) out.push_back(path);
    }
    return out;
}

CPoint CWin32DropTarget::clientPoint(POINTL screen) const {
    POINT p{screen.x, screen.y};
    if (hwnd) ScreenToClient(hwnd, &p);
    return {p.x, p.y};
}

void CWin32DropTarget::repaint() {
    if (!hwnd || !tree || !tree->needsPaint()) return;
    // The frame's WM_PAINT shows the frame as it is: ask for the parts now.
    for (const CRect& r : tree->paint()) {
        RECT area{r.left, r.top, r.right, r.bottom};
        InvalidateRect(hwnd, &area, FALSE);
    }
    UpdateWindow(hwnd);
}

DWORD CWin32DropTarget::answer(POINTL at, DWORD allowed) {
    if (!tree || files.empty() || (allowed & DROPEFFECT_COPY) == 0) {
        if (tree && offered) tree->dragLeave();
        offered = false;
        repaint();
        return DROPEFFECT_NONE;
    }
    offered = true;
    const bool accept = tree->dragOver(clientPoint(at), files);
    repaint();
    return accept ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

HRESULT CWin32DropTarget::DragEnter(IDataObject* data, DWORD, POINTL at, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    files.clear();
    if (data) {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
                if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
                    files = filesOf(drop);
                    GlobalUnlock(medium.hGlobal);
                }
            }
            ReleaseStgMedium(&medium);
        }
    }
    *effect = answer(at, *effect);
    return S_OK;
}

HRESULT CWin32DropTarget::DragOver(DWORD, POINTL at, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = answer(at, *effect);
    return S_OK;
}

HRESULT CWin32DropTarget::DragLeave() {
    if (tree && offered) tree->dragLeave();
    offered = false;
    files.clear();
    repaint();
    return S_OK;
}

HRESULT CWin32DropTarget::Drop(IDataObject*, DWORD, POINTL at, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    const DWORD result = answer(at, *effect);
    if (tree) tree->dragLeave();
    offered = false;
    repaint();
    if (result == DROPEFFECT_COPY && hwnd) {
        posted = std::move(files);
        postedAt = clientPoint(at);
        PostMessageW(hwnd, kDropMessage, 0, 0);
    }
    files.clear();
    *effect = result;
    return S_OK;
}

void CWin32DropTarget::dropPosted() {
    std::vector<std::string> taken = std::move(posted);
    posted.clear();
    if (tree && !taken.empty()) tree->drop(postedAt, taken);
}

void CWin32DropTarget::dropFiles(HDROP drop) {
    POINT at{};
    const bool client = DragQueryPoint(drop, &at) != 0;
    const std::vector<std::string> dropped = filesOf(drop);
    DragFinish(drop);
    if (!tree || !hwnd || dropped.empty()) return;
    // Dropped on the frame of a window: the pointer says where.
    if (!client) {
        GetCursorPos(&at);
        ScreenToClient(hwnd, &at);
    }
    tree->drop({at.x, at.y}, dropped);
}

} // namespace vx::gui
