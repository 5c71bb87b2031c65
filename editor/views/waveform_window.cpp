/*
 * Draws a loop's waveform by splitting the window into grid, wave and background regions that
 * don't overlap, so none paints over another. follow() updates the model, rebuilds the regions
 * when the outline's generation has moved on, and passes on the repaint the model asks for.
 * onPaint() fills grid and background first, then clips to the wave and draws either the flat
 * stopped colour or the gradient.
 */
#include "editor/views/waveform_window.h"

#include "platform/gui/resources.h"
#include "samples/waveform_view.h"

#include <algorithm>
#include <vector>

using vx::gui::CRect;
using vx::gui::CRegion;

bool CWaveformWindow::createOn(vx::gui::CView& surface) {
    return create(&surface, CRect::sized(wave.x(), wave.y(), wave.width(), wave.height()), false);
}

void CWaveformWindow::onCreate() {
    wave.setWindowExists(true);
    buildRegions();
}

void CWaveformWindow::onDestroy() {
    wave.setWindowExists(false);
}

void CWaveformWindow::buildRegions() {
    builtGeneration = wave.outlineGeneration();
    gridArea.clear();
    for (int x : wave.gridLines()) gridArea.unite(CRect{x, 0, x + 1, wave.height()});
    const auto& outline = wave.outline();
    if (outline.empty()) {
        waveArea.clear();
        // With no outline the background is a fixed 1000 by 1000 area less the grid, and the empty
        // wave region makes onPaint() stop after it.
        backgroundArea = CRegion(CRect{0, 0, 1000, 1000});
        backgroundArea.subtract(gridArea);
        return;
    }
    std::vector<vx::gui::CPoint> corners;
    corners.reserve(outline.size());
    for (const auto& p : outline) corners.push_back({p.x, p.y});
    const CRegion polygon = CRegion::polygon(corners.data(), corners.size());
    waveArea = polygon;
    // The grid is cut from a copy, as the whole polygon is still needed to cut the background.
    waveArea.subtract(gridArea);
    backgroundArea = CRegion(CRect{0, 0, wave.width(), wave.height()});
    backgroundArea.subtract(polygon).subtract(gridArea);
}

void CWaveformWindow::follow() {
    wave.update();
    if (builtGeneration != wave.outlineGeneration()) buildRegions();
    const CWaveformView::Repaint r = wave.takeRepaint();
    if (r != CWaveformView::kNoRepaint && visible()) invalidate(r == CWaveformView::kRepaintErasing);
}

void CWaveformWindow::onPaint(vx::gui::CDrawContext& dc) {
    const int drawn = wave.beginPaint();
    // The surface paints the panel over its children when it repaints
    // without erasing; grid and background come back with every paint.
    onEraseBackground(dc);
    if (waveArea.empty()) return;
    dc.setClip(waveArea);
    if (wave.stopped()) {
        dc.fill({0, 0, wave.width(), wave.height()}, wave.fillColour());
        wave.paintedStopped();
    } else if (const vx::gui::CBitmap* g = vx::gui::skinBitmap(kGradientBitmap)) {
        const int gw = g->width(), gh = g->height();
        // With a gradient 400 wide and drawn at 100, its columns 300 to 399 land on 0 to 99 and
        // its columns 0 to 299 on 100 to 399.
        const int c = std::clamp(drawn, 0, gw);
        // The bright end of the gradient sits at the cursor; the played part
        // trails off into darkness, the part ahead starts dark again.
        if (wave.wrapped())
            dc.fill({c, 0, gw, gh}, kBackgroundColour);
        else
            dc.copy(*g, 0, 0, gw - c, gh, c, 0);
        if (c > 0) dc.copy(*g, gw - c, 0, c, gh, 0, 0);
    }
    dc.clearClip();
}

bool CWaveformWindow::onEraseBackground(vx::gui::CDrawContext& dc) {
    dc.fillRegion(gridArea, kGridColour);
    dc.fillRegion(backgroundArea, kBackgroundColour);
    return true;
}
