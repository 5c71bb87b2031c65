/*
 * Runs the editor's scrolling surface, which paints the splash or the panel depending on
 * panelShown. The build timer leads to the handler the editor has set. Files dragged over the
 * panel are placed in panel coordinates and judged by the drop model, whose plan decides both the
 * answer and where the highlight lies.
 */
#include "editor/views/scroll_bkgrnd.h"

#include "editor/views/panel_painter.h"
#include "engine/loop_drop.h"
#include "platform/gui/resources.h"

namespace {
// Small enough that the version and the date, 72 pixels apart, do not meet.
constexpr int kSplashTextHeight = 11;
} // namespace

void vScrollBkgrnd::setShowsPanel(bool withPanel) {
    panelShown = withPanel;
    invalidate(true);
}

void vScrollBkgrnd::initialUpdate() {
    // The fixed size stands in when the skin has no panel picture.
    const int w = panel.width() > 0 ? panel.width() : kPanelWidth;
    const int h = panel.height() > 0 ? panel.height() : kPanelHeight;
    setScrollSizes(w, h);
}

void vScrollBkgrnd::onSize(int width, int height) {
    vx::gui::CScrollView::onSize(width, height);
    setScrollSizes(kPanelWidth, kPanelHeight);
}

void vScrollBkgrnd::onTimer(int timerId) {
    if (timerId != kBuildTimer) {
        vx::gui::CScrollView::onTimer(timerId);
        return;
    }
    // Killed before the handler runs, so a slow build is not started again by the same timer.
    killTimer(kBuildTimer);
    if (onBuild) onBuild(buildContext);
}

void vScrollBkgrnd::onDraw(vx::gui::CDrawContext& dc) {
    if (!panelShown) {
        drawSplash(dc);
        return;
    }
    panel.drawPanel(dc, 0, 0, panel.width(), panel.height());
}

vx::gui::CPoint vScrollBkgrnd::panelPoint(vx::gui::CPoint client) const {
    // Scrolled 100 pixels to the right, client x 20 is panel x 120.
    return {client.x + scrollOffset().x, client.y + scrollOffset().y};
}

vx::gui::DropAnswer vScrollBkgrnd::onDragOver(vx::gui::CPoint p, const std::vector<std::string>& files) {
    if (!panelShown || !loopDrop) return vx::gui::DropAnswer::kRefuse;
    const CLoopDrop::Plan plan = loopDrop->plan(panelPoint(p), files);
    if (!plan.accepted) {
        // The highlight may still show the last accepted place, so a refusal hides it.
        onDragLeave();
        return vx::gui::DropAnswer::kRefuse;
    }
    // Made after every control, so it lies on top of them.
    const vx::gui::CRect area = plan.target.area;
    // Created on the first accepted drag and then kept. It is moved only when the place changed or
    // it was hidden, since the drag reports the same place again and again.
    if (!highlight.exists())
        highlight.create(this, area);
    else if (highlight.rect() != area || !highlight.visible()) {
        highlight.move(area);
        highlight.show(true);
    }
    return vx::gui::DropAnswer::kAccept;
}

void vScrollBkgrnd::onDragLeave() {
    if (highlight.exists() && highlight.visible()) highlight.show(false);
}

bool vScrollBkgrnd::onDrop(vx::gui::CPoint p, const std::vector<std::string>& files) {
    // The highlight goes whether or not the drop is taken.
    onDragLeave();
    return panelShown && loopDrop && loopDrop->drop(panelPoint(p), files);
}

void vScrollBkgrnd::drawSplash(vx::gui::CDrawContext& dc) {
    const vx::gui::CRect client = clientRect();
    const int w = client.width();
    const int h = client.height();
    dc.fill(client, kSplashBackground);
    // Centres a picture taken to be 502 x 382: a client of 784 x 546 puts it at (141, 82). In a
    // smaller client the position turns negative and the edges are cut off evenly.
    if (const vx::gui::CBitmap* splash = vx::gui::skinBitmap(kSplashBitmap))
        dc.copy(*splash, w / 2 - 502 / 2, h / 2 - 382 / 2);
    const vx::gui::CColour text = vx::gui::rgb(221, 221, 221);
    dc.text("\xC2\xA9 2003 Quillon", {w - 180, h - 20, w, h}, text, false, kSplashTextHeight);
    dc.text("Version 1.2.0", {8, h - 20, w, h}, text, false, kSplashTextHeight);
    dc.text("23rd May 2003", {80, h - 20, w, h}, text, false, kSplashTextHeight);
}
