#pragma once

#include "controls/dialog_host.h"
#include "editor/dialogs/dialog_window.h"
#include "editor/dialogs/modal_layer.h"
#include "platform/gui/native_frame.h"
#include "platform/gui/view.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The editor's own dialogs: message boxes, the loop browser and the options
// dialog. Where the editor's frame opens windows of the system's own (X11),
// each dialog is shown in a top-level window of its own, centred on the
// editor, so no size of the editor cuts it off; otherwise (a headless
// parent) it is drawn inside the editor, centred in the visible frame.
// Either way a modal layer over everything before it keeps the panel's
// input away, and the newest dialog takes the input. A closed dialog is
// kept until the next idle, since it usually closes from one of its own
// handlers. Every call is [ui], except showMessage [any]: a host may save
// or restore the state (whose failures are reported) on another thread,
// and such a box waits for the next idle.
class CDialogLayer : public CDialogHost {
public:
    // The window the layers cover (the editor's frame window), and the
    // frame whose backend opens the dialogs' own windows (none: inside);
    // both must outlive the layer or see closeAll first.
    explicit CDialogLayer(vx::gui::CView& over, vx::gui::CNativeFrame* windows = nullptr);
    ~CDialogLayer() override;
    CDialogLayer(const CDialogLayer&) = delete;
    CDialogLayer& operator=(const CDialogLayer&) = delete;

    // CDialogHost
    void showOptions(COptionsDialog& dialog) override;
    void showFileDialog(const vx::sys::FileDialogRequest& request, FileDialogDone done) override;
    void showMessage(const std::string& text, const std::string& caption) override;

    // Shows a dialog on top of the others and gives it the keyboard.
    void show(std::unique_ptr<CDialogWindow> dialog);
    // The dialog on top, or nullptr.
    CDialogWindow* top() const;
    int shownCount() const { return int(shown.size()); }
    // Cancels every dialog, newest first (their callbacks run), and frees
    // them: the editor is closing. Dialogs asked for meanwhile are refused.
    void closeAll();
    // The frame changed size: the layers follow, the dialogs stay inside.
    void frameResized();
    // Frees the dialogs closed since the last call, shows the message boxes
    // asked for on other threads, and gives the dialogs in windows of their
    // own their input, timers and repaints.
    void collect();
    // The window of its own a dialog is shown in (nullptr: inside the editor).
    vx::gui::CNativeFrame* windowOf(const CDialogWindow& dialog) const;

    // Called by CDialogWindow.
    void dialogClosed(CDialogWindow& dialog);
    void moveDialog(CDialogWindow& dialog, int dx, int dy);

private:
    struct Shown {
        std::unique_ptr<CModalLayer> layer;
        std::unique_ptr<CDialogWindow> dialog;
        // Declared last, so it goes first, taking the dialog's window along.
        std::unique_ptr<vx::gui::CNativeFrame> window;
        vx::gui::CView* focusBefore = nullptr;
    };
    // Keeps at least the title bar inside the frame.
    vx::gui::CRect keptInside(const vx::gui::CRect& r) const;
    vx::gui::CRect centred(int w, int h) const;
    // A window of its own for the dialog, or nullptr (then it goes inside).
    std::unique_ptr<vx::gui::CNativeFrame> openWindowFor(CDialogWindow& dialog);
    void runWindows();

    vx::gui::CView& frame;
    vx::gui::CNativeFrame* native;
    std::vector<Shown> shown;
    std::vector<Shown> closed;
    bool closing = false;
    std::thread::id uiThread;
    std::mutex waitingLock;
    std::vector<std::pair<std::string, std::string>> waitingMessages;
};
