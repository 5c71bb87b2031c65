#pragma once

#include "platform/gui/view.h"

#include <cstdint>

class CPostFilterCurve;
struct CCurvePoint;

// The post filter's cutoff curve over the loop: the gradient under the
// curve, its line and a handle per point; points are added by a double
// click, dragged, and removed with Delete or by dropping them well outside.
// The list lives in the model, which the audio thread evaluates and morphs;
// the window edits it only through the model's locked operations.
class CCurveView : public vx::gui::CView {
public:
    static constexpr vx::gui::CRect kRect{374, 393, 374 + 383, 393 + 135};
    static constexpr vx::gui::CColour kAbove = vx::gui::rgb(0, 16, 41);
    static constexpr vx::gui::CColour kLine = vx::gui::rgb(87, 144, 208);
    static constexpr vx::gui::CColour kHandle = vx::gui::rgb(36, 80, 130);
    static constexpr vx::gui::CColour kGrid = vx::gui::rgb(26, 64, 106);
    static constexpr int kGradientBitmap = 3032;
    static constexpr int kHandleSize = 6;
    static constexpr int kDropDistance = 50;
    static constexpr int kRepaintMs = 1100;

    // refreshRate is the display refresh rate option, read at every idle.
    CCurveView(CPostFilterCurve& model, const std::int32_t& refreshRate) : curve(model), rate(refreshRate) {}
    ~CCurveView() override { destroy(); }
    // [ui] Once per editor idle: the throttled repaint while the curve changes.
    void follow(std::uint32_t nowMs);

    // [any] Top-left of a point's handle (its hit rectangle) in a window of
    // this size.
    static vx::gui::CPoint handleAt(const CCurvePoint& p, float scale, float offset, int width, int height);
    bool dragging() const { return isDragging; }

    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { isDragging = false; }
    void onCancelMode() override { isDragging = false; }
    bool onKeyDown(int key, unsigned flags) override;
    void onKillFocus() override;
    void onDestroy() override { isDragging = false; }

private:
    // The curve position and unscaled value of a window point.
    float positionAt(int x) const;
    float valueAt(int y) const;
    // The stretch of the window between the dragged point's neighbours.
    vx::gui::CRect dragStretch();

    CPostFilterCurve& curve;
    const std::int32_t& rate;
    bool isDragging = false;
    int dragged = -1;
    vx::gui::CRect lastStretch{};
    std::uint32_t lastRepaint = 0;
};
