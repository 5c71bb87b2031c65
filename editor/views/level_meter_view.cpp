#include "editor/views/level_meter_view.h"

#include "platform/gui/resources.h"

#include <algorithm>
#include <cmath>

using vx::gui::CRect;

bool CLevelMeterView::createOn(vx::gui::CView& surface) {
    if (!create(&surface,
                CRect::sized(CLevelMeter::kX, CLevelMeter::kY, CLevelMeter::kWidth, CLevelMeter::kHeight)))
        return false;
    setTimer(CLevelMeter::kTimerId, CLevelMeter::kTimerMilliseconds);
    return true;
}

CRect CLevelMeterView::leftBar() const {
    const int w = rect().width(), h = rect().height();
    return {2, 2, 2 * w / 5 - 2, h - 2};
}

CRect CLevelMeterView::rightBar() const {
    const int w = rect().width(), h = rect().height();
    return {3 * w / 5 + 2, 2, w - 2, h - 2};
}

void CLevelMeterView::onTimer(int timerId) {
    if (timerId != CLevelMeter::kTimerId) return;
    if (meter.convert()) invalidate(false);
}

void CLevelMeterView::paintBar(vx::gui::CDrawContext& dc, const CRect& bar, float level) {
    const int h = rect().height();
    // NaN and out-of-range levels end up as an empty or a full bar.
    level = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    const int litTop = std::clamp(int(float(h - 2) - float(h - 4) * level), bar.top, bar.bottom);
    const CRect lit{bar.left, litTop, bar.right, bar.bottom};
    const CRect unlit{bar.left, bar.top, bar.right, litTop};
    // Both pictures start at the window's top-left, so the gradient stays put
    // while the level moves.
    if (const vx::gui::CBitmap* b = vx::gui::skinBitmap(kLitBitmap); b && !lit.empty()) {
        dc.setClip(vx::gui::CRegion(lit));
        dc.copy(*b, 0, 0);
    }
    if (const vx::gui::CBitmap* b = vx::gui::skinBitmap(kUnlitBitmap); b && !unlit.empty()) {
        dc.setClip(vx::gui::CRegion(unlit));
        dc.copy(*b, 0, 0);
    }
    dc.clearClip();
}

void CLevelMeterView::onPaint(vx::gui::CDrawContext& dc) {
    // The surface paints the panel over its children when it repaints
    // without erasing; the frames come back with every paint.
    onEraseBackground(dc);
    paintBar(dc, leftBar(), meter.levelLeft());
    paintBar(dc, rightBar(), meter.levelRight());
}

bool CLevelMeterView::onEraseBackground(vx::gui::CDrawContext& dc) {
    const int w = rect().width(), h = rect().height();
    const int barWidth = 2 * w / 5;
    // The strip between the bars belongs to the panel picture (its well).
    panel.drawPanel(dc, rect().left + barWidth, rect().top, 3 * w / 5 - barWidth, h, barWidth, 0);
    const auto outerTopLeft = vx::gui::rgb(56, 56, 56), outerBottomRight = vx::gui::rgb(119, 119, 119);
    const auto innerTopLeft = vx::gui::rgb(0, 0, 0), innerBottomRight = vx::gui::rgb(102, 102, 102);
    dc.frame3d(CRect::sized(0, 0, barWidth, h), outerTopLeft, outerBottomRight);
    dc.frame3d(CRect::sized(3 * w / 5, 0, barWidth, h), outerTopLeft, outerBottomRight);
    dc.frame3d(CRect::sized(1, 1, barWidth - 2, h - 2), innerTopLeft, innerBottomRight);
    dc.frame3d(CRect::sized(3 * w / 5 + 1, 1, barWidth - 2, h - 2), innerTopLeft, innerBottomRight);
    return true;
}
