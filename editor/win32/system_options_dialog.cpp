// The options dialog as a Win32 modal dialog, built in memory from the
// template table and driving the model.
#include "editor/system_options_dialog.h"

#include "editor/label_fit.h"
#include "engine/options_dialog.h"
#include "options/options_template.h"
#include "platform/sys/message_box.h"
#include "platform/sys/modal.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::editor {
namespace {

using namespace vx::options;
using vx::sys::CModalScope;

// Finds the module this code was linked into from the address of a static inside it, which also
// works in a DLL, where the process's own handle would be the host's. The reference count stays as
// it was, so the handle must not be freed.
HINSTANCE thisModule() {
    static const char marker = 0;
    HMODULE m = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&marker), &m);
    return m;
}

// A DLGTEMPLATE with its items, laid out as the dialog manager reads it:
// words, wide strings, every item on a double-word boundary.
class CTemplateWriter {
public:
    void word(std::uint16_t w) { bytes.push_back(w); }
    // Low word first, as a little-endian double word lies in memory: 0x00010002 is stored as
    // 0x0002, 0x0001.
    void dword(std::uint32_t d) {
        word(std::uint16_t(d & 0xffff));
        word(std::uint16_t(d >> 16));
    }
    // The closing zero word is written for an empty text too; there it alone stands for the empty
    // string.
    void text(const std::string& utf8) {
        for (wchar_t c : win32::widen(utf8)) word(std::uint16_t(c));
        word(0);
    }
    // Counts from the start of the buffer: after 27 words (54 bytes) one zero word brings the next
    // item to byte 56.
    void align() {
        if (bytes.size() % 2) word(0);
    }
    const void* data() const { return bytes.data(); }

private:
    std::vector<std::uint16_t> bytes; // words keep the buffer 2-aligned; align() makes 4
};

DWORD styleOf(const DialogControl& c) {
    DWORD s = WS_CHILD | WS_VISIBLE;
    if (c.flags & kStartsDisabled) s |= WS_DISABLED;
    // The button kinds share one window class, so the style alone decides which of them appears.
    switch (c.kind) {
    case ControlKind::kGroupBox:
        return s | BS_GROUPBOX;
    case ControlKind::kCheckBox:
        return s | BS_AUTOCHECKBOX | WS_TABSTOP;
    case ControlKind::kRadio:
        // Each its own group: the dialog keeps the choices exclusive.
        return s | BS_AUTORADIOBUTTON | WS_TABSTOP | ((c.flags & kOwnGroup) ? WS_GROUP : 0);
    case ControlKind::kStatic:
        return s | SS_LEFT;
    case ControlKind::kSlider:
        return s | TBS_HORZ | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP;
    case ControlKind::kListBox: {
        s |= WS_BORDER | WS_TABSTOP;
        if (c.flags & kSorted) s |= LBS_SORT;
        if (c.flags & kNotify) s |= LBS_NOTIFY;
        if (c.flags & kVerticalScroll) s |= WS_VSCROLL;
        return s;
    }
    case ControlKind::kButton:
        return s | WS_TABSTOP | ((c.flags & kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    case ControlKind::kEdit:
        return s | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL |
               ((c.flags & kDigitsOnly) ? ES_NUMBER : 0);
    }
    return s;
}

// The predefined classes by atom; the track bar by its class name.
void writeClass(CTemplateWriter& w, ControlKind kind) {
    switch (kind) {
    case ControlKind::kGroupBox:
    case ControlKind::kCheckBox:
    case ControlKind::kRadio:
    case ControlKind::kButton:
        // 0xffff announces that a class atom follows instead of a class name.
        w.word(0xffff);
        w.word(0x0080);
        return;
    case ControlKind::kEdit:
        w.word(0xffff);
        w.word(0x0081);
        return;
    case ControlKind::kStatic:
        w.word(0xffff);
        w.word(0x0082);
        return;
    case ControlKind::kListBox:
        w.word(0xffff);
        w.word(0x0083);
        return;
    case ControlKind::kSlider:
        // Narrowed only because text() takes UTF-8 and widens it again.
        w.text(win32::narrow(TRACKBAR_CLASSW));
        return;
    }
}

// The order of the writes is the format: header, menu, class, title, font, then the items. A field
// left out or moved would shift everything the dialog manager reads after it.
CTemplateWriter buildTemplate(const DialogTemplate& t) {
    CTemplateWriter w;
    w.dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    w.dword(0);
    // Must equal the number of items written by the loop below, as the dialog manager reads
    // exactly that many.
    w.word(std::uint16_t(t.controls.size()));
    w.word(0); // x, y: centred on the editor once built
    w.word(0);
    w.word(std::uint16_t(t.width));
    w.word(std::uint16_t(t.height));
    w.word(0); // no menu
    w.word(0); // the dialog class
    w.text(t.title);
    // Size and font name belong here only because the style has DS_SETFONT; without that flag they
    // would be read as the first item.
    w.word(std::uint16_t(t.fontPoints));
    w.text(t.font);
    for (const DialogControl& c : t.controls) {
        // The item before ends in a text of any length, so the padding is worked out anew for each
        // one.
        w.align();
        w.dword(styleOf(c));
        w.dword(0);
        w.word(std::uint16_t(c.x));
        w.word(std::uint16_t(c.y));
        w.word(std::uint16_t(c.w));
        w.word(std::uint16_t(c.h));
        // Controls that are never addressed share the id 0xffff.
        w.word(std::uint16_t(c.id == kNoId ? 0xffff : c.id));
        writeClass(w, c.kind);
        w.text(c.text);
        w.word(0); // no creation data
    }
    return w;
}

// What the dialog procedure needs between messages. It is a local of runSystemOptionsDialog(),
// which outlives the modal loop; the window keeps only a pointer to it.
struct CDialogRun {
    COptionsDialog* model = nullptr;
    HWND editor = nullptr;
    HWND window = nullptr;
    bool dragging = false;
    POINT pressed{};
};

void check(HWND d, int id, bool on) {
    CheckDlgButton(d, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool checked(HWND d, int id) {
    return IsDlgButtonChecked(d, id) == BST_CHECKED;
}

void showOverwrite(HWND d, bool on) {
    check(d, kIdCompleteOverwrite, on);
    check(d, kIdOverwriteWhileDown, !on);
}

// Sets all three buttons from the one mode, so the display follows the model and not the button
// that was clicked. A mode outside 0 to 2 leaves all of them clear.
void showPlayback(HWND d, int mode) {
    check(d, kIdPlaybackNotesDown, mode == 0);
    check(d, kIdPlaybackAlways, mode == 1);
    check(d, kIdPlaybackSustain, mode == 2);
}

void addItem(HWND list, const COptionsDialog::Item& item) {
    const std::wstring name = win32::widen(item.name);
    // The answer is the row the item landed on, which in a sorted list need not be the last; a
    // negative one is an error, and then there is no row to attach the data to.
    const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (row >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(row), LPARAM(item.data));
}

void fillList(HWND list, const std::vector<COptionsDialog::Item>& items) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const COptionsDialog::Item& item : items) addItem(list, item);
}

// The first row with this data wins, so the data must be unique within a list for the right item
// to be found.
int rowOf(const std::vector<COptionsDialog::Item>& items, LRESULT data) {
    for (std::size_t r = 0; r < items.size(); ++r)
        if (items[r].data == data) return int(r);
    return -1;
}

// The selected item of one list box goes to the other, data and all; the
// model's row is found by the item's data, as the list box sorts its own way.
void moveSelected(HWND d, COptionsDialog& m, bool toRandomized) {
    HWND from = GetDlgItem(d, toRandomized ? kIdNotRandomized : kIdRandomized);
    HWND to = GetDlgItem(d, toRandomized ? kIdRandomized : kIdNotRandomized);
    const LRESULT sel = SendMessageW(from, LB_GETCURSEL, 0, 0);
    // Nothing is selected, so there is nothing to move.
    if (sel == LB_ERR) return;
    const LRESULT data = SendMessageW(from, LB_GETITEMDATA, WPARAM(sel), 0);
    const auto& source = toRandomized ? m.notRandomized() : m.randomized();
    const int row = rowOf(source, data);
    if (row < 0) return;
    // Copied before the move, which changes the model's lists; source may refer to the very list
    // that loses the item.
    const COptionsDialog::Item item = source[std::size_t(row)];
    if (toRandomized)
        m.moveToRandomized(row);
    else
        m.moveToNotRandomized(row);
    // sel counts rows in the list box and row those in the model. An item at row 0 of a sorted box
    // may be row 2 in the model, so the two must not be swapped.
    SendMessageW(from, LB_DELETESTRING, WPARAM(sel), 0);
    addItem(to, item);
}

// Reads at most 63 characters and cuts off the rest; the zeroed buffer gives an empty text if the
// control can't be read.
std::string fieldText(HWND d, int id) {
    wchar_t buffer[64] = {};
    GetDlgItemTextW(d, id, buffer, int(std::size(buffer)));
    return win32::narrow(buffer);
}

// Takes the positions from the controls themselves. Besides every scroll message, OK and "set as
// default" call it first, so the model has the current positions before it acts on them.
void readSliders(HWND d, COptionsDialog& m) {
    m.setMorphTime(int(SendDlgItemMessageW(d, kIdMorphTime, TBM_GETPOS, 0, 0)));
    m.setRefreshRate(int(SendDlgItemMessageW(d, kIdRefreshRate, TBM_GETPOS, 0, 0)));
}

// Copies the model into the controls. It runs within WM_INITDIALOG, and the texts it sets already
// come back through command().
void start(HWND d, COptionsDialog& m) {
    check(d, kIdPreview, m.preview);
    check(d, kIdBypassOnPreview, m.bypassOnPreview);
    EnableWindow(GetDlgItem(d, kIdBypassOnPreview), m.bypassEnabled());
    check(d, kIdMorphEnabled, m.morphEnabled);
    // The range goes before the position, as a track bar limits a position to the range it has at
    // that moment.
    SendDlgItemMessageW(d, kIdMorphTime, TBM_SETRANGE, TRUE,
                        MAKELPARAM(COptionsDialog::kMinMorphTime, COptionsDialog::kMaxMorphTime));
    SendDlgItemMessageW(d, kIdMorphTime, TBM_SETPOS, TRUE, m.morphTime);
    check(d, kIdSyncToHost, m.syncToHost);
    check(d, kIdAutoStore, m.autoStore);
    showOverwrite(d, m.overwrite);
    showPlayback(d, m.playback);
    fillList(GetDlgItem(d, kIdNotRandomized), m.notRandomized());
    fillList(GetDlgItem(d, kIdRandomized), m.randomized());
    SendDlgItemMessageW(d, kIdRefreshRate, TBM_SETRANGE, TRUE,
                        MAKELPARAM(COptionsDialog::kMinRefreshRate, COptionsDialog::kMaxRefreshRate));
    SendDlgItemMessageW(d, kIdRefreshRate, TBM_SETPOS, TRUE, m.refreshRate);
    // Each sends its change notification, which sizes the window as typing does.
    const std::string width = m.widthText, height = m.heightText;
    // command() hands the text to the model before this call returns, so both texts were copied
    // before the first one is set.
    SetDlgItemTextW(d, kIdWidth, win32::widen(width).c_str());
    SetDlgItemTextW(d, kIdHeight, win32::widen(height).c_str());
    // Read only now, so that it shows whatever the model made of the zoom when width and height
    // arrived.
    const std::string zoom = m.zoomText;
    SetDlgItemTextW(d, kIdZoom, win32::widen(zoom).c_str());
}

void command(HWND d, CDialogRun& run, int id, int code) {
    COptionsDialog& m = *run.model;
    switch (id) {
    case kIdPreview:
        m.setPreview(checked(d, kIdPreview));
        // Whether the bypass box can be used depends on the preview setting, so it is asked again
        // after each change.
        EnableWindow(GetDlgItem(d, kIdBypassOnPreview), m.bypassEnabled());
        return;
    case kIdBypassOnPreview:
        m.bypassOnPreview = checked(d, kIdBypassOnPreview);
        return;
    case kIdCompleteOverwrite:
    case kIdOverwriteWhileDown:
        // Only a click changes the choice; the button's other notifications are ignored.
        if (code != BN_CLICKED) return;
        m.setOverwrite(id == kIdCompleteOverwrite);
        showOverwrite(d, m.overwrite);
        return;
    case kIdPlaybackNotesDown:
    case kIdPlaybackAlways:
    case kIdPlaybackSustain:
        if (code != BN_CLICKED) return;
        // Relies on the three ids being consecutive in this order: they become modes 0, 1 and 2,
        // the same numbers showPlayback() compares with.
        m.setPlayback(id - kIdPlaybackNotesDown);
        showPlayback(d, m.playback);
        return;
    case kIdMorphEnabled:
        m.morphEnabled = checked(d, kIdMorphEnabled);
        return;
    case kIdAutoStore:
        m.autoStore = checked(d, kIdAutoStore);
        return;
    case kIdSyncToHost:
        m.syncToHost = checked(d, kIdSyncToHost);
        return;
    case kIdToNotRandomized:
        moveSelected(d, m, false);
        return;
    case kIdToRandomized:
        moveSelected(d, m, true);
        return;
    case kIdNotRandomized:
    case kIdRandomized:
        // A double click moves the item out of the list it was made in, to the other one.
        if (code == LBN_DBLCLK) moveSelected(d, m, id == kIdNotRandomized);
        return;
    case kIdWidth:
        if (code == EN_CHANGE) m.setWidthText(fieldText(d, kIdWidth));
        return;
    case kIdZoom:
        if (code == EN_CHANGE) m.setZoomText(fieldText(d, kIdZoom));
        return;
    case kIdHeight:
        if (code == EN_CHANGE) m.setHeightText(fieldText(d, kIdHeight));
        return;
    case kIdSetAsDefault:
        readSliders(d, m);
        m.setAsDefault();
        return;
    case kIdHelp:
        m.help();
        return;
    case kIdOk:
        // The model gets the last slider positions before ok(). EndDialog() only marks the dialog
        // as finished; the modal loop ends after this message has been handled.
        readSliders(d, m);
        m.ok();
        EndDialog(d, IDOK);
        return;
    case kIdCancel:
        m.cancel();
        EndDialog(d, IDCANCEL);
        return;
    default:
        return;
    }
}

// Compares without regard to case. Names are cut to 15 characters, so this suits short class names
// such as the two used here.
bool isClass(HWND c, const wchar_t* name) {
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, int(std::size(cls)));
    return lstrcmpiW(cls, name) == 0;
}

// A static, check box or radio button: a control whose text is its label.
bool showsLabel(HWND c) {
    if (isClass(c, L"Static")) return true;
    if (!isClass(c, L"Button")) return false;
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole. Push buttons and group boxes fall through to false.
    switch (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    default:
        return false;
    }
}

bool isGroupBox(HWND c) {
    return isClass(c, L"Button") && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// How wide the text is on screen in the font selected into dc: what the
// font reports, or how far its drawn pixels reach when that is further (a
// renderer may place glyphs at unrounded advances, wider than the sum of
// the widths it reports).
int drawnWidth(HDC dc, const std::wstring& text) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int origin = metrics.tmMaxCharWidth; // room for a glyph reaching left of its cell
    // Room for twice the reported width, and margins. With a widest character of 20 and an extent
    // of 100 this is 20 + 200 + 20 + 8 = 248 pixels, with the text starting at 20.
    const int w = origin + 2 * int(extent.cx) + metrics.tmMaxCharWidth + 8;
    const int h = int(metrics.tmHeight) + 2;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so pixel x of row y is simply at y * w + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = bitmap ? CreateCompatibleDC(dc) : nullptr;
    if (!memory) {
        if (bitmap) DeleteObject(bitmap);
        // Without a bitmap to draw into, the reported width has to do.
        return extent.cx;
    }
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    const HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(dc, OBJ_FONT));
    // Black on white: any pixel that isn't pure white belongs to the text, the grey edges of
    // smoothed glyphs included.
    PatBlt(memory, 0, 0, w, h, WHITENESS);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(0, 0, 0));
    TextOutW(memory, origin, 0, text.c_str(), int(text.size()));
    // GDI may still hold the drawing calls in a batch; they must be carried out before the pixels
    // are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int reach = 0;
    // Each row is searched from the right, and only beyond the furthest pixel so far. With origin
    // 20, a dark pixel at 125 gives a reach of 106, and later rows stop at 126. The mask leaves
    // out the top byte, which is no part of the colour.
    for (int y = 0; y < h; ++y)
        for (int x = w - 1; x >= origin + reach; --x)
            if ((pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] & 0xffffff) != 0xffffff) {
                reach = x + 1 - origin;
                break;
            }
    // The old objects go back first, as a bitmap can't be deleted while it is selected into a
    // device context.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return std::max(int(extent.cx), reach);
}

// The window width the control's label needs in the font the control got:
// a button's text starts after its box and a gap.
int labelWidth(HWND c) {
    const int n = GetWindowTextLengthW(c);
    if (n <= 0) return 0;
    std::wstring text(std::size_t(n) + 1, L'\0');
    // Cut to the characters really copied, which also drops the place kept for the closing zero.
    text.resize(std::size_t(GetWindowTextW(c, text.data(), n + 1)));
    HDC dc = GetDC(c);
    if (!dc) return 0;
    // A fresh device context has the system's default font, so the control's own has to be
    // selected or the wrong one would be measured.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(c, WM_GETFONT, 0, 0)));
    const int drawn = drawnWidth(dc, text);
    INT digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    SelectObject(dc, old);
    ReleaseDC(c, dc);
    RECT window{}, client{};
    GetWindowRect(c, &window);
    GetClientRect(c, &client);
    // Adds what the window has beyond its client area, that is its borders. For a borderless check
    // box with 100 drawn pixels, a 15 pixel check mark and a digit 6 wide, the result is 100 + 15
    // + 6 + 2 = 123.
    int width = drawn + (window.right - window.left) - client.right;
    // The box (13 pixels at 96 dots per inch, or the system's check mark if
    // wider), the gap after it (half a digit on the system's buttons, a whole
    // one here) and the focus frame around the text.
    if (isClass(c, L"Button"))
        width += std::max(GetSystemMetrics(SM_CXMENUCHECK), MulDiv(13, dpi, 96)) + digit + 2;
    return width;
}

// Makes room for every label in the font the dialog got (editor/label_fit.h).
void makeRoomForLabels(HWND d) {
    // windows and controls are filled side by side, so index i means the same control in both;
    // fitLabels() must keep that order.
    std::vector<HWND> windows;
    std::vector<FitControl> controls;
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(c, &r);
        // Taken as two points, the rectangle goes from screen to client coordinates, which
        // SetWindowPos() expects for child windows.
        MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
        windows.push_back(c);
        controls.push_back(
            {r.left, r.top, r.right, r.bottom, isGroupBox(c), showsLabel(c) ? labelWidth(c) : 0});
    }
    // Kept to tell which controls the fitting moved or widened, so that the others are left alone.
    const std::vector<FitControl> planned = controls;
    // Two horizontal dialog units, turned into pixels of the dialog's real font: with an average
    // character 8 wide that is 2 * 8 / 4 = 4.
    RECT gap{0, 0, 2, 0};
    MapDialogRect(d, &gap);
    const int wider = fitLabels(controls, gap.right);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const FitControl& c = controls[i];
        if (c.left == planned[i].left && c.right == planned[i].right) continue;
        SetWindowPos(windows[i], nullptr, c.left, c.top, c.right - c.left, c.bottom - c.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The dialog grows by the same number of pixels; this has to come before centreOn(), which
    // uses the final size.
    if (wider <= 0) return;
    RECT frame{};
    GetWindowRect(d, &frame);
    SetWindowPos(d, nullptr, 0, 0, frame.right - frame.left + wider, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centred on the editor, kept on its monitor's work area so that the title
// bar and the buttons stay within reach.
void centreOn(HWND d, HWND editor) {
    RECT e{}, r{};
    if (!GetWindowRect(editor, &e) || !GetWindowRect(d, &r)) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // An editor at 100, 800 wide, and a dialog 300 wide give 100 + (800 - 300) / 2 = 350.
    int x = e.left + ((e.right - e.left) - w) / 2;
    int y = e.top + ((e.bottom - e.top) - h) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(editor, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // On a work area from 0 to 1920 a dialog 300 wide wanted at 1700 moves to 1620. The left
        // limit is applied last, so a dialog wider than the area keeps its left edge visible; the
        // same holds for the top.
        x = std::max(std::min(x, int(work.right) - w), int(work.left));
        y = std::max(std::min(y, int(work.bottom) - h), int(work.top));
    }
    SetWindowPos(d, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The casts to short keep the sign: with the mouse captured, a point left of or above the client
// area is negative, and 0xfff6 must become -10, not 65526.
POINT screenPoint(HWND d, LPARAM lp) {
    POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ClientToScreen(d, &p);
    return p;
}

INT_PTR CALLBACK dialogProc(HWND d, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_INITDIALOG) {
        // Stored before start(), whose texts send notifications back into this procedure; without
        // it they would be dropped below.
        SetWindowLongPtrW(d, DWLP_USER, lp);
        auto* run = reinterpret_cast<CDialogRun*>(lp);
        run->window = d;
        start(d, *run->model);
        // The labels are measured in the finished controls, and the dialog is centred only once
        // its width is settled.
        makeRoomForLabels(d);
        centreOn(d, run->editor);
        return TRUE;
    }
    auto* run = reinterpret_cast<CDialogRun*>(GetWindowLongPtrW(d, DWLP_USER));
    // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG has stored the pointer;
    // they get the default handling.
    if (!run) return FALSE;
    switch (message) {
    case WM_COMMAND:
        command(d, *run, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_DESTROY:
        run->window = nullptr;
        return FALSE;
    case WM_HSCROLL:
        readSliders(d, *run->model);
        return TRUE;
    case WM_LBUTTONDOWN:
        // Pressed on the dialog's own area: it moves by the distance to the release.
        run->dragging = true;
        run->pressed = screenPoint(d, lp);
        // With the capture the release arrives here even when the button goes up outside the
        // dialog.
        SetCapture(d);
        return TRUE;
    case WM_LBUTTONUP:
        if (run->dragging) {
            // Cleared before ReleaseCapture(), which itself sends WM_CAPTURECHANGED. Pressed at
            // (500, 300) and released at (520, 290), the dialog moves 20 right and 10 up.
            run->dragging = false;
            const POINT released = screenPoint(d, lp);
            RECT r{};
            GetWindowRect(d, &r);
            SetWindowPos(d, nullptr, r.left + released.x - run->pressed.x,
                         r.top + released.y - run->pressed.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ReleaseCapture();
        }
        return TRUE;
    case WM_CAPTURECHANGED:
        // If something else takes the capture, the drag ends and the dialog stays where it is.
        run->dragging = false;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool runSystemOptionsDialog(COptionsDialog& dialog) {
    // A headless frame has no window of its own for a dialog to belong to.
    HWND owner = static_cast<HWND>(dialog.ownerWindow);
    if (!owner || !IsWindow(owner) || vx::sys::detail::headlessOutput()) return false;
    // Registers the track bar's window class; without it the dialog could not create its sliders.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const CTemplateWriter t = buildTemplate(optionsTemplate());
    CModalScope modal;
    CDialogRun run;
    run.model = &dialog;
    run.editor = owner;
    // Returns only when the dialog has ended, so the template and run, both locals, stay valid for
    // as long as they are used.
    const INT_PTR result = DialogBoxIndirectParamW(thisModule(), static_cast<LPCDLGTEMPLATEW>(t.data()),
                                                   owner, &dialogProc, reinterpret_cast<LPARAM>(&run));
    // Closed some other way (the owner went): nothing is applied.
    if (dialog.isOpen()) dialog.cancel();
    // OK and cancel both count as having run; -1 means that the dialog could not be created.
    return result != -1;
}

} // namespace vx::editor
