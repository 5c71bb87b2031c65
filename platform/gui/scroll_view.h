#pragma once

#include "platform/gui/view.h"

namespace vx::gui {

// A view onto a document larger than its window, one unit a pixel. When
// the client is smaller than the document it shows scroll bars along the
// right and bottom edges (in the window frame, so children never cover
// them); the bars take clicks and drags and the arrow, page, Home and End
// keys scroll, and so does the wheel (kWheelLines lines a notch, at most a
// page; sideways with Shift or when there is no vertical bar). Children and
// painting move with the content. Subclasses paint the content in onDraw, in
// document coordinates; a subclass that overrides a handler of this class
// calls it too. Every call is [ui].
class CScrollView : public CView {
public:
    static constexpr int kBarSize = 14;
    // Shortest thumb that can still be grabbed.
    static constexpr int kMinThumb = 8;
    // Lines the view moves per notch of the wheel.
    static constexpr int kWheelLines = 3;

    // The document size and the steps of a click in the bar (page) and on
    // an arrow or an arrow key (line); a step of 0 is a tenth of the total
    // for the page and a tenth of the page for the line.
    void setScrollSizes(int totalWidth, int totalHeight, CPoint page = {}, CPoint line = {});
    int totalWidth() const { return total.x; }
    int totalHeight() const { return total.y; }
    CPoint pageSize() const { return page; }
    CPoint lineSize() const { return line; }

    // The document point at the client's top-left, kept within the document.
    CPoint scrollPosition() const { return scrollOffset(); }
    void scrollTo(CPoint position);
    void scrollBy(int dx, int dy);
    // The farthest position: 0 on an axis without a bar.
    CPoint scrollLimit() const;

    bool horizontalBar() const { return barH; }
    bool verticalBar() const { return barV; }
    // Window coordinates; empty without that bar.
    CRect barRect(bool vertical) const;
    CRect thumbRect(bool vertical) const;

    // Document coordinates of a client point.
    CPoint toDocument(CPoint client) const {
        return {client.x + scrollOffset().x, client.y + scrollOffset().y};
    }

    virtual void onDraw(CDrawContext& dc) { (void)dc; }

    void onCreate() override;
    void onPaint(CDrawContext& dc) override { onDraw(dc); }
    void onNcPaint(CDrawContext& dc) override;
    void onSize(int width, int height) override;
    void onLeftDown(CPoint p, unsigned flags) override;
    void onLeftDoubleClick(CPoint p, unsigned flags) override;
    void onLeftUp(CPoint p, unsigned flags) override;
    void onMouseMove(CPoint p, unsigned flags) override;
    void onCaptureLost() override;
    bool onKeyDown(int key, unsigned flags) override;
    // Used only along an axis that has a bar; otherwise it goes on to the parent.
    bool onMouseWheel(CPoint p, int notches, bool horizontal, unsigned flags) override;

private:
    enum Part { kNoPart, kLineBack, kPageBack, kThumb, kPageForward, kLineForward };
    struct BarLayout {
        CRect bar;
        int arrow = 0;      // length of each arrow button
        int thumbStart = 0; // along the bar, from its start
        int thumbLength = 0;
    };
    BarLayout layout(bool vertical) const;
    Part partAt(bool vertical, CPoint p) const;
    bool pressBar(CPoint p);
    void updateBars();
    void drawBar(CDrawContext& dc, bool vertical) const;
    void endTracking();

    CPoint total{};
    CPoint page{};
    CPoint line{};
    bool barH = false;
    bool barV = false;
    // A press on a bar being held.
    Part pressed = kNoPart;
    bool pressedVertical = false;
    int dragFrom = 0;       // mouse position along the bar at the thumb press
    int dragScrollFrom = 0; // scroll position then
};

} // namespace vx::gui
