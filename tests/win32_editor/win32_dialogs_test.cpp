// The system's own dialogs of the editor in real windows: the options key
// opens the native options dialog, which a second thread drives as a user
// would while the dialog's modal loop runs on the editor's thread.
#include <gtest/gtest.h>

#include "options/ini_file.h"
#include "options/options_template.h"
#include "options/settings_file.h"
#include "platform/sys/shell_open.h"
#include "platform/win32/wide_text.h"
#include "tests/samples/wav_builder.h"
#include "tests/win32_editor/win32_test_host.h"

#include <commctrl.h>
#include <commdlg.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace vx::options;
using vxtest::CHostWindow;
using vxtest::CWindowedEditor;

// Waits on its own thread for a window of this process titled title, runs
// the script on it, and makes sure the dialog goes away afterwards (a
// script that failed half-way must not leave the editor's thread stuck).
class CDialogDriver {
public:
    // The thread starts here, before the dialog exists. The script is copied into it, but the
    // class and title are copied as bare pointers, so pass literals or strings that outlive the
    // driver.
    CDialogDriver(const wchar_t* windowClass, const wchar_t* title, std::function<void(HWND)> script)
        : worker([=, this] { drive(windowClass, title, script); }) {}
    // A std::thread destroyed while still joinable ends the process. Joining here also keeps a
    // script from touching locals of a test that has already returned.
    ~CDialogDriver() { join(); }
    // Can be called again: after the first join the thread is no longer joinable, and the
    // destructor's call does nothing.
    void join() {
        if (worker.joinable()) worker.join();
    }
    // Tells that the window turned up, not that the script got to its end. Read it after join(),
    // or the search may still be going on.
    bool found() const { return seen.load(); }

private:
    void drive(const wchar_t* windowClass, const wchar_t* title, const std::function<void(HWND)>& script) {
        HWND dialog = nullptr;
        // Up to 1000 tries 10 ms apart, so about ten seconds. If the dialog does not come, the
        // thread returns with seen still false and the script is not run.
        for (int i = 0; i < 1000 && !dialog; ++i) {
            dialog = FindWindowW(windowClass, title);
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        seen.store(true);
        // The window exists before WM_INITDIALOG has filled and placed it; a
        // dialog box is shown only once that is done.
        for (int i = 0; i < 1000 && IsWindow(dialog) && !IsWindowVisible(dialog); ++i) Sleep(10);
        // Leaves the editor's thread a moment to get on into the modal loop, which has to answer
        // what the script sends.
        Sleep(20);
        // Runs on the worker. An ASSERT in the script leaves the script alone, so the closing
        // below still happens after a failure.
        script(dialog);
        // A script that pressed OK or Cancel gets one second for the window to go. WM_CLOSE is
        // then posted, not sent, so the worker does not wait on a dialog that fails to answer.
        for (int i = 0; i < 100 && IsWindow(dialog); ++i) Sleep(10);
        if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    // Declared before worker because members are built in this order: the thread may set the flag
    // as soon as it starts.
    std::atomic<bool> seen{false};
    std::thread worker;
};

// SendMessage returns once the editor's thread has handled the click, including the dialog's own
// reaction to it. The script can therefore read the new state on its next line.
void click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// An id the dialog does not have also reads as false, since a message to a null window returns 0.
// An expected false alone does not prove that the control exists.
bool ticked(HWND dialog, int id) {
    return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A missing list gives 0 here, the same as an empty one, so the tests compare with counts above
// zero.
int listCount(HWND dialog, int id) {
    return int(SendMessageW(GetDlgItem(dialog, id), LB_GETCOUNT, 0, 0));
}

// In screen coordinates, with right and bottom one past the last pixel. A window that is already
// gone gives the zero rectangle.
RECT windowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// The inner width, without border or frame, which is the size the editor's own drawing has.
int clientWidth(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r.right - r.left;
}

// The editor open in a host window with its controls up, and the settings
// file in a folder of its own.
class NativeDialogs : public ::testing::Test {
protected:
    NativeDialogs() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // Tick count and process id together keep runs apart, including two test processes started
        // at the same moment.
        dir = fs::path(temp) / ("vornix-dialogs-" + std::to_string(GetTickCount()) + "-" +
                                std::to_string(GetCurrentProcessId()));
        fs::create_directories(dir);
        settings = (dir / "Vornix VSTi.INI").string();
        // Set before the editor is built, so that settings read or written from then on are those
        // of this test's folder. Only the folder is created; the file itself does not exist until
        // something stores it.
        CSettingsFile::setPathOverride(settings);
        editor = std::make_unique<CWindowedEditor>(host);
    }
    // The editor goes first, while the override and the folder still stand. The removal takes an
    // error code, because an exception leaving a destructor would end the process.
    ~NativeDialogs() override {
        editor.reset();
        CSettingsFile::setPathOverride("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // An ASSERT in a helper leaves only the helper. The calling test goes on after a failed
    // opening, with the failure already recorded.
    void openEditor() {
        ASSERT_TRUE(editor->open());
        // The panel's controls come up after the splash. The first opening in a process waits it
        // out with 2300; once it has been passed, 100 is enough.
        editor->idleFor(CEditor::processPastSplash() ? 100 : 2300);
        ASSERT_TRUE(editor->h.engine().controls.optionsButton.windowOpen());
    }
    CEngine& engine() { return editor->h.engine(); }
    // Looked up at each call, so it follows the editor through closing and reopening.
    HWND frame() { return host.editorWindow(); }
    // A click on a panel control; it returns when whatever it opened has closed.
    void press(const CControl& c) {
        // Four pixels in from the control's corner, in the frame's client coordinates, so that the
        // point falls on the control and not on its edge.
        const LPARAM at = MAKELPARAM(c.x() + 4, c.y() + 4);
        // Sent on the editor's own thread, so the window procedure is called directly. A modal
        // dialog opened by the click runs its whole loop inside one of these two calls.
        SendMessageW(frame(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(frame(), WM_LBUTTONUP, 0, at);
        editor->idleFor(50);
    }
    // The options key, with a script for the dialog it opens.
    bool options(std::function<void(HWND)> script) {
        // The driver has to be running before the press: the press does not come back until the
        // dialog has closed, and nobody would be left to close it.
        CDialogDriver driver(L"#32770", L"Vornix Options", std::move(script));
        press(engine().controls.optionsButton);
        // Waits for the end of the script, so what it wrote through references is ready for the
        // test to read. If no dialog opened, this takes the driver's full ten seconds.
        driver.join();
        return driver.found();
    }
    // Under Wine without a window manager the X server's answers to earlier
    // moves can still arrive and move the window again; it has to stay put
    // for a few rounds of messages.
    bool moveHost(int x, int y) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            SetWindowPos(host.window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            int still = 0;
            // Five rounds in place count as settled. A move seen in round 3 breaks off with still
            // at 2, and the next attempt places the window again, up to 20 times before giving up.
            for (; still < 5; ++still) {
                editor->idleFor(20);
                const RECT r = windowRect(host.window);
                if (r.left != x || r.top != y) break;
            }
            if (still == 5) return true;
        }
        return false;
    }

    // Declared before editor, which is built on it, so the host window is there first and outlives
    // it.
    CHostWindow host;
    std::unique_ptr<CWindowedEditor> editor;
    fs::path dir;
    std::string settings;
};

// Two runs of the same dialog. The first changes choices and cancels, so the engine must be as
// before; the second makes its changes and presses OK, and the engine and the panel must both
// follow.
TEST_F(NativeDialogs, TheOptionsKeyOpensTheDialogAndOkAppliesWhatCancelDoesNot) {
    openEditor();
    ASSERT_TRUE(engine().syncToHost.load());
    bool cancelledSync = false, cancelledPlayback = false;
    // Capturing locals by reference works because options() joins the script's thread before it
    // returns.
    ASSERT_TRUE(options([&](HWND d) {
        EXPECT_TRUE(ticked(d, kIdSyncToHost));
        EXPECT_TRUE(ticked(d, kIdPlaybackAlways));
        click(d, kIdSyncToHost);
        click(d, kIdPlaybackNotesDown);
        // Read while the dialog is still up: this shows that the controls did change, so the
        // unchanged engine below is owed to Cancel and not to clicks that missed.
        cancelledSync = ticked(d, kIdSyncToHost);
        cancelledPlayback = ticked(d, kIdPlaybackAlways);
        click(d, kIdCancel);
    }));
    EXPECT_FALSE(cancelledSync);
    EXPECT_FALSE(cancelledPlayback) << "the dialog keeps the radio choices exclusive";
    EXPECT_TRUE(engine().syncToHost.load());
    // Mode 1 belongs to the Always choice ticked at the start; the second run picks Sustain and
    // expects 2.
    EXPECT_EQ(engine().playbackMode.load(), 1);
    EXPECT_FALSE(engine().optionsDialog.isOpen());
    // While synced to the host the play button is hidden, both in the control's own flag and in
    // the window that shows it. The second run turns sync off and expects the reverse.
    EXPECT_TRUE(engine().controls.playButton.isHidden());
    ASSERT_NE(editor->h.editor().panelWindows().viewOf(engine().controls.playButton), nullptr);
    EXPECT_FALSE(editor->h.editor().panelWindows().viewOf(engine().controls.playButton)->visible());

    ASSERT_TRUE(options([&](HWND d) {
        EXPECT_TRUE(ticked(d, kIdSyncToHost)) << "the next start shows the instance again";
        click(d, kIdSyncToHost);
        click(d, kIdPlaybackSustain);
        click(d, kIdOk);
    }));
    EXPECT_FALSE(engine().syncToHost.load());
    EXPECT_EQ(engine().playbackMode.load(), 2);
    EXPECT_FALSE(engine().controls.playButton.isHidden());
    EXPECT_FALSE(engine().controls.stopButton.isHidden());
    EXPECT_TRUE(engine().controls.syncOffsetDisplay.isHidden());
    // And the panel shows them at its next repaint.
    editor->idleFor(200);
    const CPanelWindows& windows = editor->h.editor().panelWindows();
    ASSERT_NE(windows.viewOf(engine().controls.playButton), nullptr);
    EXPECT_TRUE(windows.viewOf(engine().controls.playButton)->visible());
    EXPECT_TRUE(windows.viewOf(engine().controls.stopButton)->visible());
    EXPECT_FALSE(fs::exists(settings)) << "OK writes no settings file";
}

TEST_F(NativeDialogs, ControlsOfTheDialogFollowTheModel) {
    openEditor();
    // A copy taken before the dialog. The script moves items between the two lists, and after the
    // cancel the flags must equal this copy.
    const auto flags = engine().randomizeFlags;
    ASSERT_TRUE(options([&](HWND d) {
        wchar_t title[64] = {};
        GetWindowTextW(d, title, 64);
        EXPECT_STREQ(title, L"Vornix Options");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kIdBypassOnPreview)));
        // The preview option starts ticked, so this click clears it, and the option that depends
        // on it has to go grey at once.
        click(d, kIdPreview);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kIdBypassOnPreview)));
        click(d, kIdCompleteOverwrite);
        EXPECT_TRUE(ticked(d, kIdCompleteOverwrite));
        EXPECT_FALSE(ticked(d, kIdOverwriteWhileDown));
        EXPECT_EQ(SendMessageW(GetDlgItem(d, kIdMorphTime), TBM_GETPOS, 0, 0), 20);
        EXPECT_EQ(SendMessageW(GetDlgItem(d, kIdRefreshRate), TBM_GETRANGEMAX, 0, 0), 30);
        // 4 and 46 make 50 items. Each move takes one from a list and gives it to the other, so
        // the later pairs, 3 and 47 and then 4 and 46, add up to 50 as well.
        EXPECT_EQ(listCount(d, kIdNotRandomized), 4);
        EXPECT_EQ(listCount(d, kIdRandomized), 46);
        // "->" with nothing selected moves nothing; then the first item goes.
        click(d, kIdToRandomized);
        EXPECT_EQ(listCount(d, kIdRandomized), 46);
        // LB_SETCURSEL selects without notifying the dialog, so the arrow button has to ask the
        // list for its selection when it is pressed.
        SendMessageW(GetDlgItem(d, kIdNotRandomized), LB_SETCURSEL, 0, 0);
        click(d, kIdToRandomized);
        EXPECT_EQ(listCount(d, kIdNotRandomized), 3);
        EXPECT_EQ(listCount(d, kIdRandomized), 47);
        // A double click on an item moves it the other way.
        HWND list = GetDlgItem(d, kIdRandomized);
        SendMessageW(list, LB_SETCURSEL, 5, 0);
        // Sends the notice a list box gives its parent on a double click: id and code in wParam,
        // the list's handle in lParam. No real mouse event is needed.
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(kIdRandomized, LBN_DBLCLK), LPARAM(list));
        EXPECT_EQ(listCount(d, kIdNotRandomized), 4);
        EXPECT_EQ(listCount(d, kIdRandomized), 46);
        // A press on the dialog's own area and a release elsewhere move it by the distance.
        const RECT before = windowRect(d);
        SendMessageW(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageW(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 13));
        EXPECT_EQ(windowRect(d).left, before.left) << "moving the mouse does not move it";
        // The distance runs from press to release: 43 - 3 = 40 across and 23 - 3 = 20 down. The
        // move to 13,13 in between adds nothing.
        SendMessageW(d, WM_LBUTTONUP, 0, MAKELPARAM(43, 23));
        const RECT after = windowRect(d);
        EXPECT_EQ(after.left - before.left, 40);
        EXPECT_EQ(after.top - before.top, 20);
        SendMessageW(d, WM_CLOSE, 0, 0); // the close box cancels
    }));
    // The dialog was closed with lists, preview and overwrite all touched, so these three show
    // that closing drops every one of those changes.
    EXPECT_EQ(engine().randomizeFlags, flags);
    EXPECT_TRUE(engine().previewBeforeLoading);
    EXPECT_FALSE(engine().overwriteMode.load());
}

// The monitor's area without taskbars, in screen coordinates like windowRect. The nearest monitor
// is taken, so a window lying wholly off screen still gets an answer.
RECT workArea(HWND w) {
    MONITORINFO m{};
    // GetMonitorInfoW fails without the size, and the area would stay all zero.
    m.cbSize = sizeof m;
    GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &m);
    return m.rcWork;
}

// Shared edges count as inside: a dialog pushed right up against the border of the area passes.
bool inside(const RECT& r, const RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// In each case the dialog must be wholly on the screen. Where the centred place fits, it must also
// be centred; near the corner it must have given that place up.
TEST_F(NativeDialogs, TheDialogOpensCentredOnTheEditorAndOnTheScreen) {
    openEditor();
    struct Case {
        const char* name;
        int hostX, hostY;
        bool centred; // false: the centred place would leave the screen
    };
    const Case cases[] = {
        {"host at the top left", 0, 0, true},
        {"host moved a little", 60, 40, true},
        {"editor near the bottom right", 700, 560, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(moveHost(c.hostX, c.hostY)) << "the host window did not stay where it was put";
        RECT dialog{}, area{}, panel{};
        // All three rectangles are taken while the dialog is up, since its window is gone once
        // options() returns.
        ASSERT_TRUE(options([&](HWND d) {
            dialog = windowRect(d);
            panel = windowRect(frame());
            area = workArea(d);
            click(d, kIdCancel);
        }));
        const auto places = [&] {
            return ::testing::Message() << "dialog " << dialog.left << "," << dialog.top << " "
                                        << dialog.right << "," << dialog.bottom << ", editor " << panel.left
                                        << "," << panel.top << " " << panel.right << "," << panel.bottom;
        };
        EXPECT_TRUE(inside(dialog, area)) << places();
        // Left plus right is twice the centre, so nothing is lost by halving. A dialog from 100 to
        // 401 over a panel from 50 to 450 gives 501 - 500 = 1: half a pixel, which an odd
        // difference in width makes unavoidable.
        const int dx = (dialog.left + dialog.right) - (panel.left + panel.right);
        const int dy = (dialog.top + dialog.bottom) - (panel.top + panel.bottom);
        if (c.centred) {
            EXPECT_LE(std::abs(dx), 1) << "centred across the editor; " << places();
            EXPECT_LE(std::abs(dy), 1) << "centred down the editor; " << places();
        } else {
            // Keeps the case honest: on a screen large enough for the centred place, the test
            // would prove nothing about moving the dialog back in.
            EXPECT_TRUE(std::abs(dx) > 1 || std::abs(dy) > 1)
                << "the case must leave the screen when centred";
        }
    }
}

// Cuts the text at 127 characters. Called from a script's thread, it needs the window's own thread
// to be handling messages, because the text is asked for by message.
std::wstring textOf(HWND w) {
    wchar_t text[128] = {};
    GetWindowTextW(w, text, int(std::size(text)));
    return text;
}

// The width a label's text takes by its font's own measure.
int textExtentIn(HWND control) {
    const std::wstring text = textOf(control);
    HDC dc = GetDC(control);
    // A DC from GetDC starts with the system font. Without selecting the control's own font the
    // extent would be that of other letters.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return extent.cx;
}

// The last column the control's own painting puts a dark pixel in (its
// text; a button's box stands further left), -1 for none, with room to
// spare: the control is made much wider for the moment, so that its text
// shows whole.
int textReach(HWND control) {
    const RECT before = windowRect(control);
    const int extra = 400;
    // Widened without a redraw, so the screen does not show the passing size. At its real width a
    // text that is too long would be clipped, and its reach would look as if it fitted.
    SetWindowPos(control, nullptr, 0, 0, before.right - before.left + extra, before.bottom - before.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RECT client{};
    GetClientRect(control, &client);
    const int w = client.right, h = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory, so y below counts downwards.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    // With four bytes to a pixel the rows need no padding, which lets the loop find a pixel at (y
    // * w + x) * 4.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // The control draws itself into the memory DC, background included, so neither overlapping
    // windows nor earlier screen contents get into the picture.
    SendMessageW(control, WM_PRINTCLIENT, WPARAM(memory), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    int reach = -1;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    // Each row is searched only to the right of the best column so far: once a row has reached
    // column 57, the next one starts at 58.
    for (int y = 0; y < h; ++y)
        for (int x = reach + 1; x < w; ++x) {
            const std::uint8_t* p = pixels + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            // Dark means a colour sum below 384, an average under 128: grey 127 gives 381 and
            // counts, grey 128 gives 384 and does not. The order of the colour bytes makes no
            // difference to a sum.
            if (p[0] + p[1] + p[2] < 3 * 128) reach = x;
        }
    // The bitmap has to be out of the DC before it is deleted; GDI does not delete one that is
    // still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    // Back to the old width, this time with a redraw. The caller measures other controls against
    // this one afterwards.
    SetWindowPos(control, nullptr, 0, 0, before.right - before.left, before.bottom - before.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return reach;
}

// Carried through the enumeration's LPARAM. It can live on the caller's stack because the
// enumeration is over before the call returns.
struct CChildSearch {
    const DialogControl* wanted;
    HWND found;
};

// TRUE goes on to the next window and FALSE stops, so the first window with the text wins and
// found stays null if there is none.
BOOL CALLBACK matchText(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<CChildSearch*>(p);
    if (textOf(w) != vx::win32::widen(s->wanted->text)) return TRUE;
    s->found = w;
    return FALSE;
}

// The dialog's window for a template entry: by its id, or a static by its text.
HWND controlFor(HWND dialog, const DialogControl& c) {
    // Entries with kNoId share that id, so GetDlgItem could not tell them apart; those are looked
    // up by what they say.
    if (c.id != kNoId) return GetDlgItem(dialog, c.id);
    CChildSearch search{&c, nullptr};
    EnumChildWindows(dialog, &matchText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The kinds whose text is measured. Other controls, such as push buttons and group boxes, are
// checked by their rectangle alone.
bool isLabel(const DialogControl& c) {
    return c.kind == ControlKind::kStatic || c.kind == ControlKind::kCheckBox ||
           c.kind == ControlKind::kRadio;
}

// Compares template places, not pixels, so membership in a box follows the layout as written and
// not as the dialog moved it. A shared edge still counts as held.
bool holds(const DialogControl& box, const DialogControl& c) {
    return c.x >= box.x && c.y >= box.y && c.x + c.w <= box.x + box.w && c.y + c.h <= box.y + box.h;
}

// The template's group box that holds c (nullptr: none).
const DialogControl* boxOf(std::span<const DialogControl> controls, const DialogControl& c) {
    // The first box in template order wins. A box is not its own holder, although it would pass
    // the comparison.
    for (const DialogControl& o : controls)
        if (o.kind == ControlKind::kGroupBox && &o != &c && holds(o, c)) return &o;
    return nullptr;
}

// Touching edges do not meet: a text ending at 120 and a control starting at 120 are neighbours,
// not an overlap.
bool meet(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The template's controls as the dialog shows them, in the font it got: each
// label's text fits its control and runs under no other control, each
// control stays in its group box and in the dialog, at the template's top and
// never left of its template place, and columns stay columns.
TEST_F(NativeDialogs, EveryLabelFitsInTheFontTheDialogGot) {
    openEditor();
    ASSERT_TRUE(options([&](HWND d) {
        RECT client{};
        GetClientRect(d, &client);
        const auto controls = optionsTemplate().controls;
        std::vector<HWND> windows;
        // Both lists, and windows, run parallel to controls by index. placed holds the control's
        // whole rectangle; text is the same one with its right edge moved to where a label's
        // writing ends.
        std::vector<RECT> placed, text;
        for (const DialogControl& c : controls) {
            SCOPED_TRACE(std::string(c.text) + " (" + std::to_string(c.id) + ")");
            HWND w = controlFor(d, c);
            // Leaves the whole script, because skipping one entry would shift the indices of all
            // that follow.
            ASSERT_NE(w, nullptr);
            RECT r = windowRect(w);
            // From screen to the dialog's client coordinates, where the template's places are. The
            // rectangle goes through as its two corner points, hence the 2.
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
            windows.push_back(w);
            placed.push_back(r);
            RECT t = r; // as far as the label's text reaches
            // textReach gives the last dark column, so one more makes an edge past the end: column
            // 57 gives a width of 58, and -1 for no text gives 0.
            if (isLabel(c)) t.right = t.left + textReach(w) + 1;
            text.push_back(t);
        }
        // A second pass, because each control is compared with all the others and their places
        // must be known first.
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const DialogControl& c = controls[i];
            SCOPED_TRACE(std::string(c.text) + " (" + std::to_string(c.id) + ")");
            // Converted as the dialog manager does: the place and the size each on its own.
            RECT at{c.x, c.y, c.w, c.h};
            // The last two fields are a size here, so at.right comes back as a width. With a base
            // unit 6 pixels wide, x 1 and width 1 each round up to 2 and end at 4, while
            // converting their sum of 2 would give 3.
            MapDialogRect(d, &at);
            EXPECT_EQ(placed[i].top, at.top);
            // Controls may move right to make room for longer text, but not left; their tops have
            // to match exactly.
            EXPECT_GE(placed[i].left, at.left);
            EXPECT_GE(placed[i].right - placed[i].left, at.right) << "never narrower than the template";
            EXPECT_LE(placed[i].right, client.right) << "inside the dialog";
            if (isLabel(c)) {
                RECT inner{};
                GetClientRect(windows[i], &inner);
                EXPECT_LE(text[i].right - placed[i].left, inner.right) << "the label is cut off";
                if (c.kind == ControlKind::kStatic) {
                    // Statics alone, because their text starts at the control's left edge. A check
                    // box or radio button also needs room for its mark, which the font's measure
                    // leaves out.
                    EXPECT_LE(textExtentIn(windows[i]), inner.right) << "by the font's own measure";
                }
            }
            for (std::size_t j = 0; j < controls.size(); ++j) {
                if (j == i) continue;
                const DialogControl& o = controls[j];
                // A group box surrounds other controls, so overlap with it is expected. What
                // counts is that its members lie strictly within its sides; the overlap and column
                // checks are passed over.
                if (o.kind == ControlKind::kGroupBox) {
                    if (holds(o, c)) {
                        EXPECT_TRUE(placed[i].left > placed[j].left && placed[i].right < placed[j].right)
                            << "left its group box \"" << o.text << "\"";
                    }
                    continue;
                }
                if (isLabel(c)) {
                    // The reach of the text is tested against the other control's whole rectangle.
                    // The label's own window may be wider than its writing and is not what is
                    // compared.
                    EXPECT_FALSE(meet(text[i], placed[j]))
                        << "the text runs under \"" << o.text << "\" (" << o.id << ")";
                }
                // Equal template x within the same box, or both outside any box, makes a column.
                // Controls of different boxes are not compared, since each box may have shifted by
                // its own amount.
                if (c.x == o.x && c.kind != ControlKind::kGroupBox &&
                    boxOf(controls, c) == boxOf(controls, o)) {
                    EXPECT_EQ(placed[i].left, placed[j].left)
                        << "out of the column of \"" << o.text << "\" (" << o.id << ")";
                }
            }
        }
    }));
}

TEST_F(NativeDialogs, SizeFieldsResizeTheEditorAndSetAsDefaultStoresThem) {
    openEditor();
    // Fetched once on the editor's thread; the script then measures this window from its own
    // thread.
    HWND editorFrame = frame();
    std::vector<std::pair<int, int>> asked;
    int wide = 0, narrow = 0;
    ASSERT_TRUE(options([&](HWND d) {
        // Emptied first, so that front() below is the request made by the first change of width.
        vxtest::sizeRequests.clear();
        // Changing the text makes the edit field notify the dialog before the call returns, so the
        // editor has its new width by the next line. 1000 is brought down to 784, and 150 further
        // on is raised to 200.
        SetDlgItemTextW(d, kIdWidth, L"1000");
        wide = clientWidth(editorFrame);
        SetDlgItemTextW(d, kIdWidth, L"150");
        narrow = clientWidth(editorFrame);
        asked = vxtest::sizeRequests;
        // Sync is switched off in the dialog, stored as default, and then cancelled. The file must
        // say 0 while the running instance stays synced.
        click(d, kIdSyncToHost);
        click(d, kIdSetAsDefault);
        click(d, kIdCancel);
    }));
    EXPECT_EQ(wide, 784);
    EXPECT_EQ(narrow, 200);
    // At least two, since only the first and last requests matter and others may lie between them.
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), std::make_pair(784, 546));
    EXPECT_EQ(asked.back(), std::make_pair(200, 546));
    // Cancel does not take the size back: the width typed last stays, held at its lower limit.
    EXPECT_EQ(engine().displayWidth, 200);
    EXPECT_TRUE(engine().syncToHost.load()) << "Set as default leaves the instance's options alone";
    CIniFile ini;
    ASSERT_TRUE(ini.load(settings));
    EXPECT_EQ(ini.get("Display Size", "Width").value_or(""), "200");
    EXPECT_EQ(ini.get("Display Size", "Height").value_or(""), "546");
    EXPECT_EQ(ini.get("Pattern Options", "Sync To Host").value_or(""), "0");
    EXPECT_EQ(ini.get("Randomize", "Delay: Time").value_or(""), "0");
}

TEST_F(NativeDialogs, HelpAsksForTheManualAndTheDialogStaysOpen) {
    openEditor();
    vx::sys::setDocumentCapture(true);
    // Drops what earlier tests may have recorded, so a count of one below belongs to this click.
    vx::sys::clearRecordedDocuments();
    bool stillOpen = false;
    ASSERT_TRUE(options([&](HWND d) {
        click(d, kIdHelp);
        stillOpen = IsWindow(d) != 0;
        click(d, kIdOk);
    }));
    EXPECT_TRUE(stillOpen);
    const auto docs = vx::sys::recordedDocuments();
    // Stops the test here if nothing was recorded, because docs[0] would not exist.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].file, "vx_instructions.htm");
    EXPECT_EQ(fs::path(docs[0].folder).filename().string(), "Vornix Docs");
    // The capture belongs to the process and not to the fixture, so it is switched off again for
    // the tests that follow.
    vx::sys::setDocumentCapture(false);
}

// The host's window closes the editor when told to by a posted WM_APP, as
// a host could from its own message handling while the dialog is up.
std::function<void()> onHostApp;
// The procedure that was there before closingHostProc. A window procedure is a plain function
// without captures, so this and the callback are kept at namespace scope.
WNDPROC hostDefault = nullptr;

// Takes WM_APP while a callback is set and passes everything else on. CallWindowProcW is used
// because a stored window procedure may be a handle that cannot be called directly.
LRESULT CALLBACK closingHostProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_APP && onHostApp) {
        onHostApp();
        return 0;
    }
    return CallWindowProcW(hostDefault, w, message, wp, lp);
}

TEST_F(NativeDialogs, ClosingTheEditorUnderTheDialogEndsItAsCancel) {
    openEditor();
    hostDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&closingHostProc)));
    // Closes the editor from within the host's message handling, on the editor's own thread, as
    // its windows require.
    onHostApp = [this] { editor->h.dispatch(vst2::effEditClose); };
    HWND seen = nullptr;
    ASSERT_TRUE(options([&](HWND d) {
        seen = d;
        click(d, kIdSyncToHost);
        // Posted, so the dialog's modal loop picks it up and the close happens underneath that
        // loop. The worker goes on at once and can watch the dialog disappear.
        PostMessageW(host.window, WM_APP, 0, 0);
        // Up to two seconds for the dialog to go by itself, ahead of the driver's own wait and its
        // WM_CLOSE.
        for (int i = 0; i < 200 && IsWindow(d); ++i) Sleep(10);
    }));
    // The callback captures the fixture and must not outlast it; the old procedure is put back
    // before the host window goes.
    onHostApp = nullptr;
    SetWindowLongPtrW(host.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostDefault));
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_FALSE(engine().optionsDialog.isOpen());
    // The dialog must not keep a pointer to the closed editor, or a later size change would reach
    // it.
    EXPECT_EQ(engine().optionsDialog.resizer, nullptr);
    EXPECT_EQ(editor->h.editor().nativeFrame(), nullptr);
    EXPECT_TRUE(engine().syncToHost.load()) << "nothing is applied";
}

// Counts without descending: EnumChildWindows already visits grandchildren, and a second
// enumeration here would count them twice.
BOOL CALLBACK countChild(HWND, LPARAM p) {
    ++*reinterpret_cast<int*>(p);
    return TRUE;
}

BOOL CALLBACK countWithChildren(HWND w, LPARAM p) {
    ++*reinterpret_cast<int*>(p);
    EnumChildWindows(w, &countChild, p);
    return TRUE;
}

// Every window of this thread, top-level or child.
int threadWindows() {
    int count = 0;
    // Lists the thread's windows that are not children; countWithChildren then adds what lies
    // below each of them.
    EnumThreadWindows(GetCurrentThreadId(), &countWithChildren, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct CClassSearch {
    const wchar_t* name;
    HWND found;
};

// The class name must match exactly, case included. Stops at the first hit, like matchText.
BOOL CALLBACK matchClass(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<CClassSearch*>(p);
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    if (wcscmp(cls, s->name) != 0) return TRUE;
    s->found = w;
    return FALSE;
}

// Passes over hidden windows of the class, so a dialog still being built is not handed to the
// script too early.
BOOL CALLBACK matchVisibleDialog(HWND w, LPARAM p) {
    if (!IsWindowVisible(w)) return TRUE;
    return matchClass(w, p);
}

// Searches all levels below parent, so a control nested in another window of the dialog is found
// too.
HWND findChildOfClass(HWND parent, const wchar_t* name) {
    CClassSearch search{name, nullptr};
    EnumChildWindows(parent, &matchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The open-file dialog of the load button, found among the windows of the
// editor's thread.
class CFileDialogDriver {
public:
    // The thread id comes from the caller, because GetCurrentThreadId on the worker would name the
    // worker. Class and thread identify the dialog, so its caption does not matter.
    CFileDialogDriver(DWORD uiThread, std::function<void(HWND)> script)
        : worker([=, this] { drive(uiThread, script); }) {}
    ~CFileDialogDriver() { join(); }
    void join() {
        if (worker.joinable()) worker.join();
    }
    bool found() const { return seen.load(); }

private:
    static HWND find(DWORD thread) {
        CClassSearch search{L"#32770", nullptr};
        EnumThreadWindows(thread, &matchVisibleDialog, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    void drive(DWORD thread, const std::function<void(HWND)>& script) {
        HWND dialog = nullptr;
        for (int i = 0; i < 1000 && !dialog; ++i) {
            dialog = find(thread);
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        seen.store(true);
        Sleep(300); // the folder's listing comes after the window
        script(dialog);
        for (int i = 0; i < 200 && IsWindow(dialog); ++i) Sleep(10);
        // Posts the Cancel command after two seconds with the dialog still up, so the press
        // waiting on the editor's thread can return.
        if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    std::atomic<bool> seen{false};
    std::thread worker;
};

// Selects row 0 of the dialog's file list, as a click on it would.
bool selectFirstFile(HWND dialog) {
    HWND list = findChildOfClass(dialog, L"SysListView32");
    if (!list) return false;
    // Waits up to one second for the first row. The result tells only that the list exists: an
    // empty one still gives true.
    for (int i = 0; i < 100 && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0; ++i) Sleep(10);
    LVITEMW item{};
    // The mask names the bits to change and state gives their new values; without the mask nothing
    // would be set.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
    // Gives the dialog time to react to the new selection before the caller looks at the preview.
    Sleep(100);
    return true;
}

// The process's current folder for one test, put back whatever happens.
struct CFolderGuard {
    wchar_t previous[MAX_PATH] = {};
    explicit CFolderGuard(const fs::path& p) {
        GetCurrentDirectoryW(MAX_PATH, previous);
        SetCurrentDirectoryW(p.wstring().c_str());
    }
    // The current folder belongs to the whole process, so leaving it changed would reach later
    // tests.
    ~CFolderGuard() { SetCurrentDirectoryW(previous); }
};

// The path goes into a buffer of this process, which works because the dialog runs in the same
// one. If the request fails, the result is empty.
std::wstring folderShown(HWND dialog) {
    wchar_t path[MAX_PATH] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
    return path;
}

TEST_F(NativeDialogs, TheLoopDialogPreviewsTheSelectionAndReturnsToTheSlotWhenClosed) {
    // Declared ahead of the guard, so the guard is destroyed first and the process has left the
    // folder by then. Windows does not remove a folder that is a process's current one.
    wavtest::TempDir loops;
    loops.write("a.wav", wavtest::wav(wavtest::Format{}, wavtest::constant16(4000, 3000)));
    // Without a recent loop folder the dialog lists the current one.
    CFolderGuard folder(loops.dir());
    openEditor();
    CSlotBank& bank = engine().loops.bank;
    ASSERT_TRUE(engine().previewBeforeLoading);
    const DWORD uiThread = GetCurrentThreadId();

    // Cancel: the preview plays while the dialog is up and ends with it.
    bool listed = false, previewing = false;
    {
        CFileDialogDriver driver(uiThread, [&](HWND d) {
            listed = selectFirstFile(d);
            // Taken inside the script, because the preview is expected to end with the dialog and
            // could not be seen afterwards.
            previewing = bank.previewActive();
            // Posted, so the worker does not wait inside the closing of the dialog.
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        press(engine().controls.loadButton);
        driver.join();
        ASSERT_TRUE(driver.found());
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(previewing) << "a selection previews the file";
    // The preview slot keeps its name after the preview has ended, which is why it can still be
    // read here. Only the last part of the name is compared.
    EXPECT_EQ(fs::path(bank.previewSlot().name()).filename().string(), "a.wav");
    EXPECT_FALSE(bank.previewActive()) << "closing returns to the current slot";
    EXPECT_FALSE(bank.currentSlot()->isLoaded());

    // OK loads the selection into the current slot.
    {
        CFileDialogDriver driver(uiThread, [&](HWND d) {
            selectFirstFile(d);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        });
        press(engine().controls.loadButton);
        driver.join();
    }
    EXPECT_FALSE(bank.previewActive());
    // The same selection as before, ended with OK: this time the current slot holds the loop,
    // where after Cancel it was empty.
    EXPECT_TRUE(bank.currentSlot()->isLoaded());
    EXPECT_EQ(bank.currentSlot()->name(), "a.wav");
}

TEST_F(NativeDialogs, TheLoopDialogStartsInTheMostRecentLoopFolder) {
    // Three folders with one differently named file each, so the name of the previewed file tells
    // which folder the dialog opened in.
    wavtest::TempDir recent, older, working;
    recent.write("recent.wav", wavtest::wav(wavtest::Format{}, wavtest::constant16(4000, 3000)));
    older.write("older.wav", wavtest::wav(wavtest::Format{}, wavtest::constant16(4000, 3000)));
    working.write("working.wav", wavtest::wav(wavtest::Format{}, wavtest::constant16(4000, 3000)));
    // The order matters: the folder remembered last is the most recent one.
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder(older.dir().string()));
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder(recent.dir().string()));
    CFolderGuard folder(working.dir()); // the host's working folder
    openEditor();
    CSlotBank& bank = engine().loops.bank;
    std::wstring shown;
    {
        CFileDialogDriver driver(GetCurrentThreadId(), [&](HWND d) {
            // Read before anything is selected, so it is the folder the dialog started in.
            shown = folderShown(d);
            selectFirstFile(d);
            PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        press(engine().controls.loadButton);
        driver.join();
        ASSERT_TRUE(driver.found());
    }
    std::error_code ec;
    // Asks whether both paths lead to the same folder, not whether they are spelled alike: one may
    // use short names. With the error code a bad path gives false and no exception.
    EXPECT_TRUE(fs::equivalent(fs::path(shown), recent.dir(), ec))
        << "shown: " << vx::win32::narrow(shown) << ", recent: " << recent.dir().string();
    EXPECT_EQ(fs::path(bank.previewSlot().name()).filename().string(), "recent.wav");
}

TEST_F(NativeDialogs, OpeningAndClosingTheEditorTenTimesLeavesNoWindowAndNoChange) {
    openEditor();
    // One opening and closing comes before the count, so windows that stay for the life of the
    // thread are already in the baseline and do not pass for leaks.
    editor->h.dispatch(vst2::effEditClose);
    vxtest::pumpMessages();
    const int before = threadWindows();
    std::vector<float> values;
    // The values of parameters 0 to 51. They are compared for exact equality at the end, since
    // opening an editor has no reason to touch even the last bit.
    for (int i = 0; i < 52; ++i) values.push_back(editor->h.plugin->getParameter(i));
    const bool sync = engine().syncToHost.load();
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(editor->open());
        editor->idleFor(30);
        // Shows that the editor did open windows; without it, equal counts after closing could
        // mean that nothing had happened.
        EXPECT_GT(threadWindows(), before);
        EXPECT_EQ(engine().optionsDialog.resizer, &editor->h.editor());
        editor->h.dispatch(vst2::effEditClose);
        // Handles what the closing left in the queue before the windows are counted.
        vxtest::pumpMessages();
        EXPECT_EQ(threadWindows(), before) << "round " << round;
    }
    for (int i = 0; i < 52; ++i) EXPECT_EQ(editor->h.plugin->getParameter(i), values[std::size_t(i)]) << i;
    EXPECT_EQ(engine().syncToHost.load(), sync);
    EXPECT_EQ(engine().optionsDialog.resizer, nullptr);
}

} // namespace
