/*
 * Runs the modal installer window and carries control both ways between Windows and the installer
 * logic. WM_INITDIALOG stores the object's pointer in the window; later messages find it there and
 * go through handle, which passes list selections and Install clicks to the logic. The logic
 * answers through the view methods here, which send list box messages or call the shell and
 * resource functions. Text crosses this border as UTF-8 and is converted by widen and narrow. The
 * window and list handles must be set before the logic is first called.
 */
#include "installer/win32/installer_dialog.h"

#include "installer/win32/resource_ids.h"
#include "installer/win32/wide_text.h"

#include <shlobj.h>

#include <vector>

namespace {

// Where the banner ends and the white band behind the buttons starts.
constexpr int kWhiteFromY = 293;

} // namespace

// The logic is declared after registry and disk, so both are already constructed when it receives
// references to them.
CInstallerDialog::CInstallerDialog(HINSTANCE inst) : instance(inst), logic(*this, registry, disk) {
    wchar_t text[256] = {};
    if (LoadStringW(instance, IDS_APP_TITLE, text, 256) > 0) title = text;
}

void CInstallerDialog::run() {
    // Blocks until EndDialog is called, so the pointer passed as the parameter stays valid for the
    // whole life of the window.
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_INSTALLER), nullptr, dialogProc,
                    reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CInstallerDialog::dialogProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_INITDIALOG) {
        // Some messages arrive before WM_INITDIALOG; they find a null pointer here and are left to
        // the default handling.
        SetWindowLongPtrW(window, DWLP_USER, l);
        reinterpret_cast<CInstallerDialog*>(l)->window = window;
    }
    auto* self = reinterpret_cast<CInstallerDialog*>(GetWindowLongPtrW(window, DWLP_USER));
    return self ? self->handle(message, w, l) : FALSE;
}

INT_PTR CInstallerDialog::handle(UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        onInitDialog();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(w) == IDC_FOLDER_LIST && HIWORD(w) == LBN_SELCHANGE) {
            logic.selectionChanged();
        } else if (LOWORD(w) == IDC_INSTALL && HIWORD(w) == BN_CLICKED) {
            logic.install();
        } else if (LOWORD(w) == IDCANCEL) {
            // Windows sends IDCANCEL for the Escape key and the close box as well as for a button
            // with that number.
            EndDialog(window, IDCANCEL);
        }
        return TRUE;
    case WM_PAINT:
        onPaint();
        return TRUE;
    case WM_QUERYDRAGICON:
        // A dialog procedure's return value only says whether the message was handled; the icon
        // itself has to travel through DWLP_MSGRESULT.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(bigIcon));
        return TRUE;
    default:
        return FALSE;
    }
}

void CInstallerDialog::onInitDialog() {
    // Must come before fillList, whose calls end up as messages to this handle.
    list = GetDlgItem(window, IDC_FOLDER_LIST);
    bigIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    smallIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    CheckDlgButton(window, IDC_VST3, BST_CHECKED);
    logic.fillList();
}

void CInstallerDialog::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    if (IsIconic(window)) {
        SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // Centres the icon, rounding the half step up: a client width of 37 and an icon of 32 give
        // (37 - 32 + 1) / 2 = 3.
        int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, bigIcon);
    } else {
        RECT band = client;
        band.top = kWhiteFromY;
        // A client area that ends at or above the band's start has nothing to fill.
        if (band.top < band.bottom) FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window, &ps);
}

int CInstallerDialog::addEntry(const std::string& text) {
    LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(text).c_str()));
    // The list box reports errors as negative numbers, LB_ERR or LB_ERRSPACE; both become -1.
    return i < 0 ? -1 : int(i);
}

void CInstallerDialog::deleteEntry(int index) {
    SendMessageW(list, LB_DELETESTRING, WPARAM(index), 0);
}

int CInstallerDialog::entryCount() const {
    LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : int(n);
}

std::string CInstallerDialog::entryText(int index) const {
    LRESULT n = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n < 0) return {};
    // LB_GETTEXTLEN leaves out the terminator but LB_GETTEXT writes it, hence the extra element.
    std::vector<wchar_t> text(std::size_t(n) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    return narrow(text.data());
}

int CInstallerDialog::selectedEntry() const {
    LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return i < 0 ? -1 : int(i);
}

void CInstallerDialog::selectEntry(int index) {
    // LB_SETCURSEL sends no LBN_SELCHANGE, so selecting from inside selectionChanged does not call
    // it again.
    SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0);
}

void CInstallerDialog::enableInstall(bool enabled) {
    EnableWindow(GetDlgItem(window, IDC_INSTALL), enabled);
}

// Shows the shell's folder picker rooted at the drives. Cancelling, or a choice without a file
// system path, gives nothing. Both item lists come from the shell's allocator and are freed here,
// whatever the outcome.
std::optional<std::string> CInstallerDialog::pickFolder() {
    PIDLIST_ABSOLUTE root = nullptr;
    SHGetSpecialFolderLocation(window, CSIDL_DRIVES, &root);
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = window;
    info.pidlRoot = root;
    info.pszDisplayName = display;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE picked = SHBrowseForFolderW(&info);
    std::optional<std::string> path;
    if (picked) {
        wchar_t folder[MAX_PATH] = {};
        if (SHGetPathFromIDListW(picked, folder) && folder[0]) path = narrow(folder);
        CoTaskMemFree(picked);
    }
    if (root) CoTaskMemFree(root);
    return path;
}

void CInstallerDialog::showMessage(const std::string& text) {
    MessageBoxW(window, widen(text).c_str(), title.c_str(), MB_OK);
}

void CInstallerDialog::redraw() {
    // Only marks the window as needing paint; the drawing happens when WM_PAINT arrives. TRUE asks
    // for the background to be erased first.
    InvalidateRect(window, nullptr, TRUE);
}

std::optional<std::span<const std::uint8_t>> CInstallerDialog::archive() {
    return zipResource(IDR_ARCHIVE);
}

std::optional<std::span<const std::uint8_t>> CInstallerDialog::vst3Archive() {
    return zipResource(IDR_VST3_ARCHIVE);
}

bool CInstallerDialog::vst3Chosen() const {
    return IsDlgButtonChecked(window, IDC_VST3) == BST_CHECKED;
}

// A 32-bit program is given the x86 Common Files on 64-bit Windows, so the
// folder matches the bundle's bitness.
std::optional<std::string> CInstallerDialog::vst3Folder() const {
    wchar_t common[MAX_PATH] = {};
    // Success alone is not enough, since an empty path would turn into "\VST3" at the root of the
    // current drive.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, common)) ||
        common[0] == 0)
        return std::nullopt;
    return narrow(common) + "\\VST3";
}

std::optional<std::span<const std::uint8_t>> CInstallerDialog::zipResource(int id) {
    // Resource type names compare without case: "zip" finds "ZIP".
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), L"zip");
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(instance, found);
    DWORD size = SizeofResource(instance, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return std::nullopt;
    // The span points straight into the loaded module, so nothing is copied or freed, and it stays
    // valid while the module is loaded.
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size);
}
