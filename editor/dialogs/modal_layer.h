#pragma once

#include "platform/gui/view.h"

#include <functional>

// A window over the whole frame that holds one dialog: it leaves the panel
// showing through, apart from a shadow under the dialog, and takes every
// mouse press and key that its dialog does not, so the panel below gets
// none while the dialog is shown. For a dialog in a window of its own it
// holds nothing and only keeps the presses from the panel (telling
// pressed), while the host's keys pass it by to the host.
class CModalLayer : public vx::gui::CView {
public:
    static constexpr int kShadow = 4;

    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    // The panel below has just painted the same area: the shadow goes over it.
    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onKeyDown(int, unsigned) override { return !passesKeys; }
    void onLeftDown(vx::gui::CPoint, unsigned) override { tellPressed(); }
    void onLeftDoubleClick(vx::gui::CPoint, unsigned) override { tellPressed(); }
    void onRightDown(vx::gui::CPoint, unsigned) override { tellPressed(); }
    // No files reach the panel under a dialog.
    vx::gui::DropAnswer onDragOver(vx::gui::CPoint, const std::vector<std::string>&) override {
        return vx::gui::DropAnswer::kRefuse;
    }

    std::function<void()> pressed;
    bool passesKeys = false;

private:
    void tellPressed() {
        if (pressed) pressed();
    }
};
