#pragma once

#include "controls/display_resizer.h"
#include "controls/redraw_queue.h"
#include "editor/dialogs/dialog_layer.h"
#include "editor/views/panel_windows.h"
#include "editor/views/scroll_bkgrnd.h"
#include "engine/loop_drop.h"
#include "platform/gui/native_frame.h"
#include "platform/gui/view.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CEngine;

// What the editor asks of the format that shows it. Every call is [ui].
class CEditorHost {
public:
    virtual ~CEditorHost() = default;
    // Asks the host to give the editor's window this size; true when it did.
    virtual bool resizeEditor(int width, int height) = 0;
};

// The editor in any host: the panel size, the window tree inside the host's
// native window, and the idle call that animates and repaints it.
class CEditor : public CDisplayResizer, private CRedrawSink {
public:
    static constexpr int kPanelWidth = vScrollBkgrnd::kPanelWidth;
    static constexpr int kPanelHeight = vScrollBkgrnd::kPanelHeight;

    CEditor(CEngine* engine, CEditorHost* host);
    ~CEditor() override;

    // [ui] Builds the tree in the host's native window (or shows the one kept).
    bool open(void* parent);
    // [ui] The host's window goes with it, and so does our tree.
    void close();
    // [ui] The host's periodic call while the editor is open.
    void idle();
    // [ui] A key the host passes on (the host's character and virtual-key
    // codes and modifier bits, editor/host_keys.h) goes to the focused view
    // and up its parents; true when one of them used it. No view takes key
    // releases.
    bool keyDown(int character, int virtualKey, int modifiers);
    bool keyUp(int character, int virtualKey, int modifiers);
    // [ui] The native window the editor is shown in, or nullptr.
    void* shownIn() const { return systemWindow; }
    void update() {}
    void postUpdate() { updateFlag = true; }

    // [ui] CDisplayResizer: asks the host for the size, then sizes the
    // surface and the frame window to it at (0, 0).
    void resize(int width, int height) override;
    // [ui] The surface's size (the panel's while no window is open).
    int currentWidth() const override;
    int currentHeight() const override;

    // [ui] The panel's scale is the user's zoom times the host's factor.
    // The zoom (100, 125, 150, 175 or 200 %; others are taken to the nearest)
    // comes from the options; the host's factor from the format: VST 2's
    // content-scale call, VST 3's IPlugViewContentScaleSupport, LV2's
    // ui:scaleFactor. A factor the host sets wins over the system's own
    // (Windows' per-monitor DPI), so a DPI-aware host is not scaled twice.
    // Either change applies at once: the host is asked for the new size.
    void setHostScale(double factor);
    void setZoom(int percent) override;
    int currentZoom() const override { return zoomPercent; }
    vx::gui::CScale scale() const;
    // [ui] The editor's window in device pixels at the scale: what a format
    // reports as its size.
    int deviceWidth() const { return scale().toDevice(currentWidth()); }
    int deviceHeight() const { return scale().toDevice(currentHeight()); }
    static constexpr int kZoomSteps[] = {100, 125, 150, 175, 200};
    static int nearestZoom(int percent);

    // [any] Whether some editor of this process got past the splash.
    static bool processPastSplash() { return pastSplash.load(std::memory_order_acquire); }

    // For tests and the headless host.
    vx::gui::CNativeFrame* nativeFrame() { return native.get(); }
    vScrollBkgrnd* surfaceView() { return surface.get(); }
    const CPanelWindows& panelWindows() const { return windows; }
    // The editor's own dialogs (in windows of their own on X11, drawn inside
    // it in a headless parent); null while closed or on a window that shows
    // the system's own dialogs.
    CDialogLayer* dialogLayer() { return dialogs.get(); }
    // [ui] Repaints the dirty parts of the tree and presents them now.
    void paintNow();

private:
    // CRedrawSink: the queue's flush and the lamps' immediate repaints.
    void invalidate(CControl& control) override;
    void buildTree();
    void destroyTree();
    // destroyTree, or, while a modal dialog runs inside one of the tree's
    // input handlers, the same once it has returned.
    void destroyTreeWhenSafe();
    void startPanel();
    void buildControls();
    static void buildFromTimer(void* self);
    void flushRedraws();
    void installDialogs(void* parent);
    void removeDialogs();
    int refreshRate() const;
    void systemScaleChanged(vx::gui::CScale system);
    void applyScale();

    CEngine* engine;
    CEditorHost* host;
    void* systemWindow = nullptr;
    std::uint32_t lastFlush = 0;
    bool updateFlag = false;
    void* openedIn = nullptr;
    bool destroyPending = false;
    std::unique_ptr<vx::gui::CNativeFrame> native;
    vx::gui::CView frameWindow;
    std::unique_ptr<vScrollBkgrnd> surface;
    std::unique_ptr<CDialogLayer> dialogs;
    // Loop files dropped on the panel.
    std::unique_ptr<CLoopDrop> drops;
    CPanelWindows windows;
    std::thread::id uiThread;
    int zoomPercent = 100;
    double hostFactor = 0.0;   // 0 until the host sets one
    double systemFactor = 1.0; // the window's DPI where the system reports it
    static std::atomic<bool> pastSplash;
};
