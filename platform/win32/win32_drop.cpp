/*
 * Brings files dragged from the shell into the window tree by two routes: OLE drags through the
 * IDropTarget calls, and WM_DROPFILES lists through dropFiles(). DragEnter reads the file list
 * once, and DragOver asks the tree about that same list at each new position. Drop only stores the
 * list and posts kDropMessage; dropPosted() then hands it to the tree. COM references can keep the
 * object alive after detach(), so the methods test tree and hwnd before they use them.
 */
#include "platform/win32/win32_drop.h"

#include "platform/gui/window_root.h"
#include "platform/win32/wide_text.h"

#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace vx::gui {

CWin32DropTarget* CWin32DropTarget::attach(HWND window, CWindowRoot& root) {
    auto* target = new CWin32DropTarget(window, root);
    // A host's thread may have COM already: S_FALSE is then one more count
    // to balance; a multithreaded apartment refuses OLE drags altogether.
    const HRESULT init = OleInitialize(nullptr);
    target->oleInitialised = init == S_OK || init == S_FALSE;
    // Registration works only on a thread where OLE is initialised. If either step fails,
    // DragAcceptFiles below still lets the window receive WM_DROPFILES.
    if (target->oleInitialised) target->oleRegistered = RegisterDragDrop(window, target) == S_OK;
    DragAcceptFiles(window, TRUE);
    return target;
}

// Undoes attach() and must run on the same thread, since OLE is initialised per thread. The
// registration is revoked before OleUninitialize, and Release() comes last because it may delete
// the object.
void CWin32DropTarget::detach() {
    if (tree && files.size()) tree->dragLeave();
    // Cleared before the revoking, so that a call still arriving from OLE finds no tree to talk
    // to.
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
        // Each pointer handed out carries a reference that its receiver has to release.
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
    // The count is copied first, because the member is gone once the object has deleted itself.
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

std::vector<std::string> CWin32DropTarget::filesOf(HDROP drop) {
    // Read within the block's own size: a damaged list must not lead the
    // reading past its end (the system's DragQueryFile would).
    std::vector<std::string> out;
    const HGLOBAL block = reinterpret_cast<HGLOBAL>(drop);
    const SIZE_T size = block ? GlobalSize(block) : 0;
    if (size < sizeof(DROPFILES)) return out;
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    if (!bytes) return out;
    DROPFILES head{};
    std::memcpy(&head, bytes, sizeof head);
    SIZE_T at = head.pFiles;
    // pFiles is the offset of the names from the start of the block; it has to lie behind the
    // header and inside the block, otherwise the list stays empty.
    if (at >= sizeof(DROPFILES) && at < size) {
        if (head.fWide) {
            // Counts whole characters only: 7 bytes left over give 3, and the odd byte is ignored.
            const SIZE_T count = (size - at) / sizeof(wchar_t);
            std::wstring all(count, L'\0');
            // Copied rather than read in place, as the offset need not be aligned for wchar_t.
            std::memcpy(all.data(), bytes + at, count * sizeof(wchar_t));
            // Each name ends in a NUL and an empty name ends the list. For a, NUL, b, NUL, NUL the
            // loop starts names at 0 and 2 and stops at 4.
            for (std::size_t from = 0; from < all.size() && all[from] != L'\0';) {
                const std::size_t end = all.find(L'\0', from);
                if (end == std::wstring::npos) break; // not ended: left out
                const std::string path = win32::narrow(all.substr(from, end - from));
                if (!path.empty()) out.push_back(path);
                from = end + 1;
            }
        } else {
            const std::string all(reinterpret_cast<const char*>(bytes + at), size - at);
            for (std::size_t from = 0; from < all.size() && all[from] != '\0';) {
                const std::size_t end = all.find('\0', from);
                if (end == std::string::npos) break;
                // The system's code page, as the shell wrote it.
                const std::string name = all.substr(from, end - from);
                // There is no direct way from the code page to UTF-8, so the name goes through
                // UTF-16 first.
                const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), nullptr, 0);
                std::wstring wide(std::size_t(std::max(n, 0)), L'\0');
                if (n > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), int(name.size()), wide.data(), n);
                const std::string path = win32::narrow(wide);
                if (!path.empty()) out.push_back(path);
                from = end + 1;
            }
        }
    }
    GlobalUnlock(block);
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
    // Paints at once instead of waiting for the message queue to run dry, so the feedback keeps up
    // with the pointer during the drag.
    UpdateWindow(hwnd);
}

// Gives DragEnter, DragOver and Drop their common answer. Copying is the only effect taken:
// without a tree, without files or with a source that forbids copying the answer is
// DROPEFFECT_NONE. A tree that was offered the drag before is then told that it left, and clearing
// offered keeps that from being repeated.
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
    // effect works both ways: it brings the effects the source allows and takes back the one
    // chosen.
    if (!effect) return E_INVALIDARG;
    // Forgets the files of an earlier drag, so data without a file list leaves the list empty and
    // answer() refuses it.
    files.clear();
    if (data) {
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            // filesOf() copies the names out, so the medium can be released right afterwards.
            if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
                files = filesOf(reinterpret_cast<HDROP>(medium.hGlobal));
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
    // The tree is asked once more at the final position, and this answer decides whether the files
    // are taken.
    const DWORD result = answer(at, *effect);
    // The hover state ends here even for an accepted drop, since OLE sends no DragLeave after
    // Drop.
    if (tree) tree->dragLeave();
    offered = false;
    repaint();
    if (result == DROPEFFECT_COPY && hwnd) {
        // The drag source waits until this call returns, so handling the files is left to the
        // posted message. The position is converted now, because the window may have moved by
        // then.
        posted = std::move(files);
        postedAt = clientPoint(at);
        PostMessageW(hwnd, kDropMessage, 0, 0);
    }
    files.clear();
    *effect = result;
    return S_OK;
}

void CWin32DropTarget::dropPosted() {
    // Takes the list out before calling the tree, so that a new one stored while drop() runs is
    // neither overwritten nor delivered twice. The clear() is needed because a moved-from vector
    // has no specified content.
    std::vector<std::string> taken = std::move(posted);
    posted.clear();
    if (tree && !taken.empty()) tree->drop(postedAt, taken);
}

void CWin32DropTarget::dropFiles(HDROP drop) {
    POINT at{};
    const bool client = DragQueryPoint(drop, &at) != 0;
    const std::vector<std::string> dropped = filesOf(drop);
    // The names are copied by now, so the system's block can be freed, and this comes before the
    // early return so that an ignored drop frees it too.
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
