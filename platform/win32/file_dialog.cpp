#include "platform/sys/file_dialog.h"

#include "platform/sys/message_box.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <commdlg.h>

#include <string>

namespace vx::sys::detail {
namespace {

// Passed to the hook through the dialog's custom data.
struct CHookContext {
    const FileDialogRequest* request = nullptr;
    bool closed = false;
};

std::wstring filterText(const FileDialogRequest& request) {
    std::wstring text;
    for (const auto& [description, pattern] : request.filters) {
        text += win32::widen(description);
        text.push_back(L'\0');
        text += win32::widen(pattern);
        text.push_back(L'\0');
    }
    if (text.empty()) text = std::wstring(L"All Files (*.*)\0*.*\0", 20);
    text.push_back(L'\0');
    return text;
}

// The full path of the current selection, asked of the Explorer-style
// dialog (the hook's parent); empty when there is none.
std::string selectedPath(HWND hook) {
    HWND dialog = GetParent(hook);
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const LRESULT n = SendMessageW(dialog, CDM_GETFILEPATH, WPARAM(buffer.size()),
                                       reinterpret_cast<LPARAM>(buffer.data()));
        if (n <= 0) return {};
        if (std::size_t(n) <= buffer.size()) {
            buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
            return win32::narrow(buffer);
        }
        buffer.assign(std::size_t(n) + 1, L'\0');
    }
    return {};
}

UINT_PTR CALLBACK hookProc(HWND hook, UINT message, WPARAM, LPARAM lp) {
    if (message == WM_INITDIALOG) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lp);
        SetWindowLongPtrW(hook, DWLP_USER, LONG_PTR(ofn->lCustData));
        return TRUE;
    }
    auto* context = reinterpret_cast<CHookContext*>(GetWindowLongPtrW(hook, DWLP_USER));
    if (!context) return 0;
    switch (message) {
    case WM_NOTIFY: {
        const auto* note = reinterpret_cast<const NMHDR*>(lp);
        if (note && note->code == CDN_SELCHANGE && context->request->onSelectionChange) {
            const std::string path = selectedPath(hook);
            if (!path.empty()) context->request->onSelectionChange(path);
        }
        return 0;
    }
    case WM_DESTROY:
        // OK, Cancel and the close box all end here.
        if (!context->closed) {
            context->closed = true;
            if (context->request->onClose) context->request->onClose();
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

// The system's open-file dialog, Explorer style, with a hook that reports
// each new selection while it is shown.
FileDialogResult showOpenFileDialog(const FileDialogRequest& request) {
    // Headless runs under Wine must never wait for a user.
    if (headlessOutput()) {
        if (request.onClose) request.onClose();
        return {};
    }
    const std::wstring filter = filterText(request);
    const std::wstring folder = win32::widen(request.initialFolder);
    std::wstring file(32768, L'\0');
    CHookContext context;
    context.request = &request;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    if (!folder.empty()) ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    ofn.lpfnHook = &hookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(&context);
    const BOOL chosen = GetOpenFileNameW(&ofn);
    const DWORD error = chosen ? 0 : CommDlgExtendedError();
    // A dialog that never came up still ends the preview.
    if (!context.closed && request.onClose) request.onClose();
    FileDialogResult result;
    if (!chosen) {
        result.outcome = error == 0 ? FileDialogResult::kCancelled : FileDialogResult::kFailed;
        return result;
    }
    file.resize(wcsnlen(file.c_str(), file.size()));
    result.outcome = FileDialogResult::kOk;
    result.path = win32::narrow(file);
    result.name = ofn.nFileOffset < file.size() ? win32::narrow(file.substr(ofn.nFileOffset)) : std::string();
    return result;
}

} // namespace vx::sys::detail
