// Helper of scripts/installer-e2e.sh: finds the installer's windows under
// Wine and tells the script where things are and what they say, so that the
// script can click them with xdotool like a person would.
//   e2e_driver wait-dialog SECONDS      the dialog is up
//   e2e_driver list                     the folder list, one entry a line
//   e2e_driver item-point TEXT          screen point of that list entry
//   e2e_driver control-point ID         screen point of a dialog control
//   e2e_driver enabled ID               1 or 0
//   e2e_driver window-rect              x y w h of the dialog
//   e2e_driver client-point X Y         screen point of a point of the dialog's client area
//   e2e_driver selected                 the selected list entry
//   e2e_driver picker SECONDS           the folder picker is up
//   e2e_driver picker-select N          selects the Nth folder below the picker's root
//   e2e_driver picker-point ID          screen point of a control of the picker
//   e2e_driver message SECONDS          text of the installer's message box
//   e2e_driver message-ok               closes the message box
//   e2e_driver message-rect             x y w h of the message box
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const wchar_t* kCaption = L"Vornix VSTi Installer";
const wchar_t* kTitle = L"Installer";
constexpr int kList = 1000;

std::string utf8(const wchar_t* w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(std::size_t(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(std::strlen(s.c_str()));
    return s;
}

std::wstring wide(const char* s) {
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring w(std::size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
    w.resize(wcslen(w.c_str()));
    return w;
}

HWND dialog() {
    return FindWindowW(L"#32770", kCaption);
}
HWND messageBox() {
    return FindWindowW(L"#32770", kTitle);
}

struct PickerSearch {
    HWND owner, found;
};

BOOL CALLBACK findPicker(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<PickerSearch*>(l);
    wchar_t cls[16] = {}, title[64] = {};
    GetClassNameW(w, cls, 16);
    GetWindowTextW(w, title, 64);
    if (GetWindow(w, GW_OWNER) == s->owner && std::wstring(cls) == L"#32770" && IsWindowVisible(w) &&
        std::wstring(title) != kTitle) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// The folder picker: the other dialog that the installer's window owns.
HWND picker() {
    PickerSearch search{dialog(), nullptr};
    if (!search.owner) return nullptr;
    EnumWindows(findPicker, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitFor(HWND (*find)(), double seconds) {
    for (int i = 0; i < int(seconds * 10); ++i) {
        if (HWND w = find()) return w;
        Sleep(100);
    }
    return nullptr;
}

void printCentre(HWND w, RECT r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(w, &p);
    std::printf("%ld %ld\n", p.x, p.y);
}

int fail(const char* what) {
    std::fprintf(stderr, "e2e_driver: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return fail("no command");
    std::string cmd = argv[1];
    double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;

    if (cmd == "message") {
        HWND box = waitFor(messageBox, seconds);
        if (!box) return fail("no message box");
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xffff, text, 1024);
        std::printf("%s\n", utf8(text).c_str());
        return 0;
    }
    if (cmd == "message-rect") {
        HWND box = messageBox();
        if (!box) return fail("no message box");
        RECT r;
        GetWindowRect(box, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (cmd == "message-ok") {
        HWND box = messageBox();
        if (!box) return fail("no message box");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 50 && messageBox(); ++i) Sleep(100);
        return messageBox() ? fail("message box stays") : 0;
    }

    if (cmd == "picker") return waitFor(picker, seconds) ? 0 : fail("no folder picker");
    if (cmd == "picker-select" && argc > 2) {
        HWND box = picker();
        HWND tree = box ? FindWindowExW(box, nullptr, WC_TREEVIEWW, nullptr) : nullptr;
        if (!tree) return fail("no folder tree");
        // Item handles only travel back and forth, so no memory of the other process is needed.
        LPARAM root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        LPARAM item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
        for (int i = std::atoi(argv[2]); i > 0 && item; --i)
            item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
        if (!item) return fail("no such folder");
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
        return 0;
    }
    if (cmd == "picker-point" && argc > 2) {
        HWND box = picker();
        HWND control = box ? GetDlgItem(box, std::atoi(argv[2])) : nullptr;
        if (!control) return fail("no such picker control");
        RECT r;
        GetClientRect(control, &r);
        printCentre(control, r);
        return 0;
    }

    HWND dlg = cmd == "wait-dialog" ? waitFor(dialog, seconds) : dialog();
    if (!dlg) return fail("no installer dialog");
    HWND list = GetDlgItem(dlg, kList);

    if (cmd == "wait-dialog") return 0;
    if (cmd == "list") {
        int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[1024] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0) >= 1024) continue;
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            std::printf("%s\n", utf8(text).c_str());
        }
        return 0;
    }
    if (cmd == "selected") {
        LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
        wchar_t text[1024] = {};
        if (i >= 0 && SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0) < 1024)
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", utf8(text).c_str());
        return 0;
    }
    if (cmd == "item-point" && argc > 2) {
        std::wstring want = wide(argv[2]);
        int n = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[1024] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0) >= 1024) continue;
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            if (want == text) {
                SendMessageW(list, LB_SETTOPINDEX, WPARAM(i), 0);
                RECT r;
                SendMessageW(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
                printCentre(list, r);
                return 0;
            }
        }
        return fail("no such list entry");
    }
    if ((cmd == "control-point" || cmd == "enabled") && argc > 2) {
        HWND control = GetDlgItem(dlg, std::atoi(argv[2]));
        if (!control) return fail("no such control");
        if (cmd == "enabled") {
            std::printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
            return 0;
        }
        RECT r;
        GetClientRect(control, &r);
        printCentre(control, r);
        return 0;
    }
    if (cmd == "client-point" && argc > 3) {
        POINT p{std::atoi(argv[2]), std::atoi(argv[3])};
        ClientToScreen(dlg, &p);
        std::printf("%ld %ld\n", p.x, p.y);
        return 0;
    }
    if (cmd == "window-rect") {
        RECT r;
        GetWindowRect(dlg, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    return fail("unknown command");
}
