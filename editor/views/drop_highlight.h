#pragma once

#include "platform/gui/view.h"

// The frame drawn round the place that files dragged over the panel would
// go to: a window on top of the controls that paints only its edges, so the
// display or slot button inside stays seen (and keeps animating).
class CDropHighlight : public vx::gui::CView {
public:
    static constexpr int kEdge = 2;
    static constexpr vx::gui::CColour kColour = vx::gui::rgb(255, 200, 40);

    ~CDropHighlight() override { destroy(); }

    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onPaint(vx::gui::CDrawContext& dc) override;
};
