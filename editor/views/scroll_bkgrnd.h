#pragma once

#include "editor/views/drop_highlight.h"
#include "platform/gui/scroll_view.h"

class CLoopDrop;
class CPanelPainter;

// The editor surface: a scrolling view that paints the splash or the panel
// picture; every control window is its child.
class vScrollBkgrnd : public vx::gui::CScrollView {
public:
    // The panel picture's size, which the scroll sizes always cover.
    static constexpr int kPanelWidth = 784;
    static constexpr int kPanelHeight = 546;
    static constexpr int kSplashBitmap = 3076;
    static constexpr int kBuildTimer = 5;
    static constexpr int kSplashMilliseconds = 2000;
    static constexpr vx::gui::CColour kSplashBackground = vx::gui::rgb(0, 28, 59);

    explicit vScrollBkgrnd(const CPanelPainter& painter) : panel(painter) {}

    // [ui] Called when timer 5 fires: the editor builds the controls.
    void setBuildHandler(void (*handler)(void*), void* context) {
        onBuild = handler;
        buildContext = context;
    }
    // [ui] Whether the panel (not the splash) is shown: set once the
    // controls are built.
    void setShowsPanel(bool panelShown);
    bool showsPanel() const { return panelShown; }
    // [ui] Where files dragged over the panel go (null: nowhere).
    void setLoopDrop(CLoopDrop* drops) { loopDrop = drops; }
    // [ui] The highlighted place while files are dragged over it, or none.
    const CDropHighlight& dropHighlight() const { return highlight; }

    void initialUpdate();
    void onSize(int width, int height) override;
    void onTimer(int timerId) override;
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onDraw(vx::gui::CDrawContext& dc) override;
    // Files over the panel: the drop model decides, the highlight shows it.
    vx::gui::DropAnswer onDragOver(vx::gui::CPoint p, const std::vector<std::string>& files) override;
    void onDragLeave() override;
    bool onDrop(vx::gui::CPoint p, const std::vector<std::string>& files) override;

private:
    void drawSplash(vx::gui::CDrawContext& dc);

    vx::gui::CPoint panelPoint(vx::gui::CPoint client) const;

    const CPanelPainter& panel;
    bool panelShown = false;
    CLoopDrop* loopDrop = nullptr;
    CDropHighlight highlight;
    void (*onBuild)(void*) = nullptr;
    void* buildContext = nullptr;
};
