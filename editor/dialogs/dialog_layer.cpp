#include "editor/dialogs/dialog_layer.h"

#include "editor/dialogs/loop_browser.h"
#include "editor/dialogs/message_dialog.h"
#include "editor/dialogs/options_window.h"
#include "engine/options_dialog.h"
#include "platform/gui/window_root.h"

#include <algorithm>

using vx::gui::CRect;

CDialogLayer::CDialogLayer(vx::gui::CView& over, vx::gui::CNativeFrame* windows)
    : frame(over), native(windows), uiThread(std::this_thread::get_id()) {}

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

std::unique_ptr<vx::gui::CNativeFrame> CDialogLayer::openWindowFor(CDialogWindow& dialog) {
    if (!native) return nullptr;
    dialog.setOwnTitleBar(false);
    std::unique_ptr<vx::gui::CNativeFrame> window =
        native->openPopup(dialog.windowWidth(), dialog.windowHeight(), dialog.title());
    if (!window) dialog.setOwnTitleBar(true);
    return window;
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
    s.window = openWindowFor(*s.dialog);
    CDialogWindow* d = s.dialog.get();
    if (s.window) {
        d->create(nullptr, {0, 0, d->windowWidth(), d->windowHeight()});
        s.window->root().setTop(d);
        s.window->root().setClock(s.window->nowMs());
        // Modal to the editor: a press on the panel brings the dialog to the
        // front, and the host's keys go on to the host, not to the panel.
        vx::gui::CNativeFrame* own = s.window.get();
        s.layer->pressed = [own] { own->raise(); };
        s.layer->passesKeys = true;
        s.layer->setFocus();
        s.window->closeRequested = [d] { d->cancel(); };
    } else {
        d->create(s.layer.get(), centred(d->windowWidth(), d->windowHeight()));
    }
    vx::gui::CNativeFrame* window = s.window.get();
    shown.push_back(std::move(s));
    d->build();
    d->focusFirst();
    if (window && window->root().needsPaint()) window->present(window->root().paint());
}

vx::gui::CNativeFrame* CDialogLayer::windowOf(const CDialogWindow& dialog) const {
    for (const Shown& s : shown)
        if (s.dialog.get() == &dialog) return s.window.get();
    return nullptr;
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
    if (gone.window) {
        // Off the screen now; the window itself goes at the next idle, since
        // this may run inside its own input.
        gone.window->closeRequested = nullptr;
        gone.dialog->destroy();
        gone.window->hide();
    }
    gone.layer->destroy();
    closed.push_back(std::move(gone));
    // The keyboard returns to the dialog below (or where it was before); one
    // in a window of its own kept its focus there.
    if (!shown.empty() && !shown.back().window) {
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
    if (vx::gui::CNativeFrame* window = windowOf(dialog)) {
        window->moveBy(dx, dy);
        return;
    }
    dialog.move(keptInside(dialog.rect().offset(dx, dy)));
    // The shadow beside it moves too.
    if (vx::gui::CView* layer = dialog.parent()) layer->invalidate(true);
}

void CDialogLayer::frameResized() {
    for (Shown& s : shown) {
        s.layer->move(frame.clientRect());
        // A window of its own stays where the user has it.
        if (!s.window) s.dialog->move(centred(s.dialog->windowWidth(), s.dialog->windowHeight()));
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
    runWindows();
}

void CDialogLayer::runWindows() {
    // A handler may close any dialog (its own included) and open another:
    // each window is looked up again before its turn.
    std::vector<vx::gui::CNativeFrame*> windows;
    for (const Shown& s : shown)
        if (s.window) windows.push_back(s.window.get());
    auto stillShown = [this](vx::gui::CNativeFrame* w) {
        return std::find_if(shown.begin(), shown.end(), [w](const Shown& s) { return s.window.get() == w; });
    };
    for (vx::gui::CNativeFrame* w : windows) {
        if (stillShown(w) == shown.end()) continue;
        const std::uint32_t now = w->nowMs();
        w->root().setClock(now);
        if (!w->pump()) {
            // Its window went without us: the dialog ends as cancelled.
            auto it = stillShown(w);
            if (it == shown.end()) continue;
            CDialogWindow* d = it->dialog.get();
            d->cancel();
            if (stillShown(w) != shown.end()) d->dismiss();
            continue;
        }
        if (stillShown(w) == shown.end()) continue;
        w->root().runTimers(now);
        if (stillShown(w) == shown.end()) continue;
        if (w->root().needsPaint()) w->present(w->root().paint());
    }
}
