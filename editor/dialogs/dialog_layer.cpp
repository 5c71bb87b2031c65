#include "editor/dialogs/dialog_layer.h"

#include "editor/dialogs/loop_browser.h"
#include "editor/dialogs/message_dialog.h"
#include "editor/dialogs/options_window.h"
#include "engine/options_dialog.h"
#include "platform/gui/window_root.h"

#include <algorithm>

using vx::gui::CRect;

CDialogLayer::CDialogLayer(vx::gui::CView& over) : frame(over), uiThread(std::this_thread::get_id()) {}

CDialogLayer::~CDialogLayer() {
    closeAll();
}

void CDialogLayer::showOptions(COptionsDialog& dialog) {
    const bool already = std::any_of(shown.begin(), shown.end(), [](const Shown& s) {
        return dynamic_cast<COptionsWindow*>(s.dialog.get()) != nullptr;
    });
    if (already) return;
    if (closing || !frame.exists()) {
        dialog.ended();
        return;
    }
    show(std::make_unique<COptionsWindow>(dialog));
}

void CDialogLayer::showFileDialog(const vx::sys::FileDialogRequest& request, FileDialogDone done) {
    // One browser at a time, and none while the editor closes.
    const bool browsing = std::any_of(shown.begin(), shown.end(), [](const Shown& s) {
        return dynamic_cast<CLoopBrowser*>(s.dialog.get()) != nullptr;
    });
    if (closing || browsing || !frame.exists()) {
        if (done) done({vx::sys::FileDialogResult::kCancelled, {}, {}});
        return;
    }
    show(std::make_unique<CLoopBrowser>(request, std::move(done)));
}

void CDialogLayer::showMessage(const std::string& text, const std::string& caption) {
    if (std::this_thread::get_id() != uiThread) {
        std::lock_guard<std::mutex> lock(waitingLock);
        waitingMessages.emplace_back(text, caption);
        return;
    }
    if (closing || !frame.exists()) return;
    show(std::make_unique<CMessageDialog>(text, caption));
}

CRect CDialogLayer::centred(int w, int h) const {
    const CRect area = frame.clientRect();
    return keptInside(
        CRect::sized(area.left + (area.width() - w) / 2, area.top + (area.height() - h) / 2, w, h));
}

CRect CDialogLayer::keptInside(const CRect& r) const {
    const CRect area = frame.clientRect();
    // Never above or left of the frame, so the title bar can be grabbed;
    // otherwise inside where it fits.
    int x = std::min(r.left, area.right - r.width());
    int y = std::min(r.top, area.bottom - r.height());
    x = std::max(x, area.left);
    y = std::max(y, area.top);
    return CRect::sized(x, y, r.width(), r.height());
}

void CDialogLayer::show(std::unique_ptr<CDialogWindow> dialog) {
    if (closing || !frame.exists() || !dialog) return;
    Shown s;
    vx::gui::CWindowRoot* root = frame.root();
    s.focusBefore = root ? root->focus() : nullptr;
    // The panel loses any drag in progress: it gets no more input now.
    if (root && root->capture()) root->cancelMode();
    s.layer = std::make_unique<CModalLayer>();
    s.layer->create(&frame, frame.clientRect());
    s.dialog = std::move(dialog);
    s.dialog->setLayer(this);
    s.dialog->create(s.layer.get(), centred(s.dialog->windowWidth(), s.dialog->windowHeight()));
    CDialogWindow* d = s.dialog.get();
    shown.push_back(std::move(s));
    d->build();
    d->focusFirst();
}

CDialogWindow* CDialogLayer::top() const {
    return shown.empty() ? nullptr : shown.back().dialog.get();
}

void CDialogLayer::dialogClosed(CDialogWindow& dialog) {
    auto it =
        std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.dialog.get() == &dialog; });
    if (it == shown.end()) return;
    Shown gone = std::move(*it);
    shown.erase(it);
    vx::gui::CView* focusBack = gone.focusBefore;
    gone.layer->destroy();
    closed.push_back(std::move(gone));
    // The keyboard returns to the dialog below (or where it was before).
    if (!shown.empty()) {
        CDialogWindow* below = shown.back().dialog.get();
        if (focusBack && focusBack->exists() && focusBack->within(below))
            focusBack->setFocus();
        else
            below->focusFirst();
    } else if (focusBack && focusBack->exists()) {
        focusBack->setFocus();
    } else if (vx::gui::CWindowRoot* root = frame.root()) {
        root->setFocus(nullptr);
    }
}

void CDialogLayer::moveDialog(CDialogWindow& dialog, int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    dialog.move(keptInside(dialog.rect().offset(dx, dy)));
    // The shadow beside it moves too.
    if (vx::gui::CView* layer = dialog.parent()) layer->invalidate(true);
}

void CDialogLayer::frameResized() {
    for (Shown& s : shown) {
        s.layer->move(frame.clientRect());
        s.dialog->move(centred(s.dialog->windowWidth(), s.dialog->windowHeight()));
        s.layer->invalidate(true);
    }
}

void CDialogLayer::closeAll() {
    closing = true;
    while (!shown.empty()) {
        CDialogWindow* d = shown.back().dialog.get();
        d->abandon();
        // A dialog that does not end on it is taken away all the same.
        if (!shown.empty() && shown.back().dialog.get() == d) d->dismiss();
    }
    collect();
    closing = false;
}

void CDialogLayer::collect() {
    closed.clear();
    std::vector<std::pair<std::string, std::string>> messages;
    {
        std::lock_guard<std::mutex> lock(waitingLock);
        messages.swap(waitingMessages);
    }
    for (const auto& [text, caption] : messages) showMessage(text, caption);
}
