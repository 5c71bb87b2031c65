#pragma once

#include "controls/level_meter.h"
#include "editor/views/panel_painter.h"
#include "platform/gui/view.h"

// The output level meter's window: two bars lit from the bottom, framed
// while erasing, converted from the feed at its own 50 ms timer.
class CLevelMeterView : public vx::gui::CView {
public:
    static constexpr int kLitBitmap = 3041;
    static constexpr int kUnlitBitmap = 3040;

    CLevelMeterView(CMeterFeed& feed, const CPanelPainter& panelPainter) : meter(feed), panel(panelPainter) {}
    ~CLevelMeterView() override { destroy(); }

    // [ui] The window at the meter's place with its timer running.
    bool createOn(vx::gui::CView& surface);
    const CLevelMeter& model() const { return meter; }
    // Bar interiors in window coordinates.
    vx::gui::CRect leftBar() const;
    vx::gui::CRect rightBar() const;

    void onTimer(int timerId) override;
    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext& dc) override;

private:
    void paintBar(vx::gui::CDrawContext& dc, const vx::gui::CRect& bar, float level);

    CLevelMeter meter;
    const CPanelPainter& panel;
};
