#include "editor/editor.h"

#include "editor/host_keys.h"
#include "editor/system_options_dialog.h"
#include "engine/engine.h"
#include "platform/gui/headless_frame.h"
#include "platform/sys/modal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::atomic<bool> CEditor::pastSplash{false};

CEditor::CEditor(CEngine* instrument, CEditorHost* editorHost)
    : engine(instrument), host(editorHost),
      drops(instrument ? std::make_unique<CLoopDrop>(*instrument) : nullptr) {}

CEditor::~CEditor() {
    destroyTree();
}

bool CEditor::open(void* parent) {
    // The last tree still stands under a modal dialog of its own.
    if (destroyPending && vx::sys::modalDepth() > 0) return false;
    if (native && parent == openedIn && !destroyPending) {
        // The host kept its window: show what is there again.
        systemWindow = parent;
        frameWindow.show(true);
        surface->show(true);
        frameWindow.invalidate(true);
        return true;
    }
    destroyTree();
    if (engine) zoomPercent = nearestZoom(engine->displayZoom);
    native = vx::gui::openNativeFrame(parent, scale().toDevice(kPanelWidth), scale().toDevice(kPanelHeight));
    if (!native) return false;
    // The backend's window already has the device size.
    if (!scale().identity()) native->root().setScale(scale(), kPanelWidth, kPanelHeight);
    native->systemScaleChanged = [this](vx::gui::CScale s) { systemScaleChanged(s); };
    // A system that scales the window itself (Windows' per-monitor DPI)
    // counts where the host gave no factor of its own.
    systemScaleChanged(native->systemScale());
    systemWindow = parent;
    openedIn = parent;
    buildTree();
    installDialogs(parent);
    return true;
}

void CEditor::close() {
    destroyTreeWhenSafe();
}

void CEditor::destroyTreeWhenSafe() {
    if (vx::sys::modalDepth() == 0) {
        destroyTree();
        return;
    }
    // The dialog was opened by a press in this tree, whose handlers are
    // still on the stack below it: the dialog is asked to end, and the
    // windows go at the next idle, opening or destruction.
    if (engine) engine->optionsDialog.editorClosing();
    destroyPending = true;
    systemWindow = nullptr;
}

void CEditor::installDialogs(void* parent) {
#ifdef _WIN32
    // A real window of the system shows the system's own modal dialogs.
    if (!vx::gui::CHeadlessFrame::isHeadlessParent(parent)) return;
#else
    (void)parent;
#endif
    // X11 shows each dialog in a window of its own; a headless parent has
    // none, and there they are drawn inside the editor.
    dialogs = std::make_unique<CDialogLayer>(frameWindow, native.get());
    if (engine) engine->dialogHost = dialogs.get();
}

void CEditor::removeDialogs() {
    if (!dialogs) return;
    // Open dialogs end as cancelled while everything they report to exists.
    dialogs->closeAll();
    if (engine && engine->dialogHost == dialogs.get()) engine->dialogHost = nullptr;
    dialogs.reset();
}

void CEditor::buildTree() {
    const vx::gui::CRect whole{0, 0, kPanelWidth, kPanelHeight};
    frameWindow.create(nullptr, whole);
    // The surface covers it: erasing under it would only be painted over.
    frameWindow.setClipChildren(true);
    native->root().setTop(&frameWindow);
    surface = std::make_unique<vScrollBkgrnd>(windows.painter());
    surface->create(&frameWindow, whole);
    surface->initialUpdate();
    uiThread = std::this_thread::get_id();
    if (engine) {
        engine->redraws.setSink(this);
        engine->optionsDialog.resizer = this;
        engine->optionsDialog.ownerWindow = native->systemHandle();
#if defined(_WIN32)
        engine->optionsDialog.systemDialog = &vx::editor::runSystemOptionsDialog;
#endif
    }
    lastFlush = native->nowMs();
    native->root().setClock(lastFlush);
    startPanel();
}

void CEditor::startPanel() {
    if (processPastSplash()) {
        buildControls();
    } else {
        surface->setShowsPanel(false);
        surface->setBuildHandler(&CEditor::buildFromTimer, this);
        surface->setTimer(vScrollBkgrnd::kBuildTimer, vScrollBkgrnd::kSplashMilliseconds);
    }
}

void CEditor::buildControls() {
    if (!engine) return;
    engine->applySyncMode(engine->syncToHost.load());
    windows.build(*surface, *engine);
    surface->setLoopDrop(drops.get());
    surface->setShowsPanel(true);
}

void CEditor::buildFromTimer(void* self) {
    auto* editor = static_cast<CEditor*>(self);
    editor->buildControls();
    pastSplash.store(true, std::memory_order_release);
    if (!editor->engine) return;
    editor->resize(editor->engine->displayWidth, editor->engine->displayHeight);
}

void CEditor::resize(int width, int height) {
    if (host) host->resizeEditor(scale().toDevice(width), scale().toDevice(height));
    if (!native || !surface) return;
    native->resize(width, height);
    surface->move({0, 0, width, height});
    frameWindow.move({0, 0, width, height});
    if (dialogs) dialogs->frameResized();
}

int CEditor::nearestZoom(int percent) {
    int best = kZoomSteps[0];
    for (int z : kZoomSteps)
        if (std::abs(z - percent) < std::abs(best - percent)) best = z;
    return best;
}

vx::gui::CScale CEditor::scale() const {
    const int z = native || !engine ? zoomPercent : nearestZoom(engine->displayZoom);
    const double outside = hostFactor > 0.0 ? hostFactor : systemFactor;
    return vx::gui::CScale(int(std::lround(double(z) * std::clamp(outside, 0.25, 4.0))));
}

void CEditor::setHostScale(double factor) {
    // Nonsense from a host leaves the scale as it was.
    if (!std::isfinite(factor) || factor <= 0.0) return;
    hostFactor = std::clamp(factor, 0.25, 4.0);
    applyScale();
}

void CEditor::setZoom(int percent) {
    zoomPercent = nearestZoom(percent);
    // The instance keeps it for the next opening too.
    if (engine) engine->displayZoom = zoomPercent;
    applyScale();
}

void CEditor::systemScaleChanged(vx::gui::CScale system) {
    systemFactor = system.factor();
    if (hostFactor <= 0.0) applyScale();
}

void CEditor::applyScale() {
    if (!native || native->root().scale() == scale()) return;
    const int w = currentWidth(), h = currentHeight();
    if (host) host->resizeEditor(scale().toDevice(w), scale().toDevice(h));
    native->setScale(scale());
    if (dialogs) dialogs->frameResized();
}

int CEditor::currentWidth() const {
    return surface ? surface->rect().width() : kPanelWidth;
}

int CEditor::currentHeight() const {
    return surface ? surface->rect().height() : kPanelHeight;
}

void CEditor::destroyTree() {
    destroyPending = false;
    removeDialogs();
    if (engine) {
        engine->redraws.setSink(nullptr);
        engine->optionsDialog.editorClosing();
    }
    windows.destroy();
    if (surface) surface->destroy();
    surface.reset();
    frameWindow.destroy();
    native.reset();
    openedIn = nullptr;
    systemWindow = nullptr;
}

int CEditor::refreshRate() const {
    // 0 would never flush and a huge rate would flush at every idle.
    return engine ? std::clamp<int>(engine->displayRefreshRate, 1, 30) : 15;
}

void CEditor::idle() {
    if (destroyPending) {
        if (vx::sys::modalDepth() > 0) return;
        destroyTree();
    }
    const std::uint32_t now = native ? native->nowMs() : 0;
    if (native) {
        // Timers that input starts count from now.
        native->root().setClock(now);
        // False: the host destroyed its window without closing the editor.
        if (!native->pump()) {
            destroyTreeWhenSafe();
            if (destroyPending) return;
        }
    }
    if (native) native->root().runTimers(now);
    if (dialogs) dialogs->collect();
    if (updateFlag) {
        updateFlag = false;
        update();
    }
    // The modules' waiting work runs whether or not a window shows it.
    if (engine) engine->editorIdle();
    if (!native) return;
    windows.follow();
    if (double(now - lastFlush) > 1000.0 / double(refreshRate())) {
        lastFlush = now;
        flushRedraws();
        windows.displayWindows().tick(now, refreshRate());
    }
    paintNow();
}

bool CEditor::keyDown(int character, int virtualKey, int modifiers) {
    if (!native) return false;
    const int key = vx::editor::viewKey(character, virtualKey);
    if (key == 0) return false;
    const bool used = native->root().keyDown(key, vx::editor::viewModifiers(modifiers));
    paintNow();
    return used;
}

bool CEditor::keyUp(int, int, int) {
    return false;
}

void CEditor::flushRedraws() {
    if (engine) engine->redraws.flush(*this);
}

void CEditor::paintNow() {
    if (native && native->root().needsPaint()) native->present(native->root().paint());
}

void CEditor::invalidate(CControl& control) {
    // Lamps lit by the audio thread wait for the next flush instead.
    if (std::this_thread::get_id() != uiThread) {
        if (engine) engine->redraws.add(control);
        return;
    }
    CControlView* view = windows.viewOf(control);
    if (!view) return;
    view->followHidden();
    view->invalidate(true);
}
