#pragma once

#include "controls/dialog_host.h"
#include "editor/dialogs/dialog_window.h"
#include "editor/dialogs/modal_layer.h"
#include "platform/gui/view.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The editor's own dialogs, drawn inside it above the panel: message boxes,
// the loop browser and the options dialog. Each dialog is shown on a modal
// layer of its own over everything before it, centred in the visible
// frame; the newest takes the input. A closed dialog is kept until the
// next idle, since it usually closes from one of its own handlers. Every
// call is [ui], except showMessage [any]: a host may save or restore the
// state (whose failures are reported) on another thread, and such a box
// waits for the next idle.
class CDialogLayer : public CDialogHost {
public:
    // The window the layers cover (the editor's frame window); it must
    // outlive the layer or see closeAll first.
    explicit CDialogLayer(vx::gui::CView& over);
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
    // Frees the dialogs closed since the last call and shows the message
    // boxes asked for on other threads.
    void collect();

    // Called by CDialogWindow.
    void dialogClosed(CDialogWindow& dialog);
    void moveDialog(CDialogWindow& dialog, int dx, int dy);

private:
    struct Shown {
        std::unique_ptr<CModalLayer> layer;
        std::unique_ptr<CDialogWindow> dialog;
        vx::gui::CView* focusBefore = nullptr;
    };
    // Keeps at least the title bar inside the frame.
    vx::gui::CRect keptInside(const vx::gui::CRect& r) const;
    vx::gui::CRect centred(int w, int h) const;

    vx::gui::CView& frame;
    std::vector<Shown> shown;
    std::vector<Shown> closed;
    bool closing = false;
    std::thread::id uiThread;
    std::mutex waitingLock;
    std::vector<std::pair<std::string, std::string>> waitingMessages;
};
