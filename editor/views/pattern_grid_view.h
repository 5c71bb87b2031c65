#pragma once

#include "patterns/pattern_store.h"
#include "platform/gui/view.h"

#include <atomic>

class CPanelPainter;

// The 5 x 5 pattern buttons: a click recalls, a long press stores. The
// gestures and their timers belong to the pattern store; the window gives it
// its timers and repaint, and paints the current cell.
class CPatternGridView : public vx::gui::CView, public CPatternGridHost {
public:
    static constexpr int kCellBitmap = 3026;
    static constexpr int kCurrentCellBitmap = 3027;

    CPatternGridView(CPatternStore& model, const CPanelPainter& painter) : store(model), panel(painter) {}
    ~CPatternGridView() override { destroy(); }
    // [ui] A child of the surface at the store's origin; the store gets it as its host.
    bool createOn(vx::gui::CView& surface);
    // [ui] Once per editor idle: the repaint the store asked for.
    void follow();

    // CPatternGridHost. [ui] for the timers; [any] for invalidate, which the
    // audio thread's pattern selection calls too: it only marks the window.
    void startTimer(int id, std::uint32_t ms) override;
    void stopTimer(int id) override;
    void invalidate() override { repaintWanted.store(true, std::memory_order_relaxed); }

    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override;
    void onTimer(int timerId) override;
    void onDestroy() override;

private:
    // The press ends as a release would: a pending click recalls its pattern.
    void endPress();

    CPatternStore& store;
    const CPanelPainter& panel;
    std::atomic<bool> repaintWanted{false};
    bool pressed = false;
    bool lampTimer = false;
    bool releasing = false;
};
