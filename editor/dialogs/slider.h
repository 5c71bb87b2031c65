#pragma once

#include "editor/dialogs/dialog_control.h"

#include <functional>

// A horizontal track bar over a range of whole numbers: the thumb follows a
// drag, a click beside it moves it a page, the arrow keys a step, Page Up
// and Down a page, Home and End to the ends. onChange runs for every new
// position the user makes.
class CSlider : public CDialogControl {
public:
    static constexpr int kThumbWidth = 9;

    std::function<void(int position)> onChange;
    void setRange(int low, int high);
    int low() const { return lo; }
    int high() const { return hi; }
    // Kept within the range; calls no handler.
    void setPosition(int p);
    int position() const { return pos; }
    // The thumb's rectangle (client coordinates).
    vx::gui::CRect thumbRect() const;

    bool takesFocus() const override { return true; }
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { dragging = false; }
    bool onKeyDown(int key, unsigned flags) override;

private:
    int pageSize() const;
    int positionAt(int x) const;
    void userMove(int p);

    int lo = 0;
    int hi = 100;
    int pos = 0;
    bool dragging = false;
    int grabOffset = 0;
};
