/*
 * Paints the pattern buttons and hands presses and timer events to the pattern store, which acts
 * as the gesture logic. A press starts in onLeftDown and ends in endPress, reached by button up,
 * lost capture or the window's destruction. Repaint requests can come from the audio thread, so
 * they only set a flag that follow turns into a real invalidate.
 */
#include "editor/views/pattern_grid_view.h"

#include "editor/views/panel_painter.h"
#include "platform/gui/resources.h"

bool CPatternGridView::createOn(vx::gui::CView& surface) {
    const auto r = vx::gui::CRect::sized(store.originX(), store.originY(), store.width(), store.height());
    if (!create(&surface, r)) return false;
    // Under the store's lock: the audio side's selection reaches the host only while holding it.
    auto lock = store.exclusive();
    store.setGridHost(this);
    return true;
}

void CPatternGridView::follow() {
    // The exchange reads and clears in one step, so a request that comes in just after it waits
    // for the next call.
    if (repaintWanted.exchange(false, std::memory_order_relaxed)) CView::invalidate(false);
}

void CPatternGridView::startTimer(int id, std::uint32_t ms) {
    // Remembered so that onDestroy knows a lamp timer is still owed its end.
    if (id == kLedTimer) lampTimer = true;
    setTimer(id, int(ms));
}

void CPatternGridView::stopTimer(int id) {
    if (id == kLedTimer) lampTimer = false;
    killTimer(id);
}

void CPatternGridView::onPaint(vx::gui::CDrawContext& dc) {
    const vx::gui::CRect all = clientRect();
    panel.drawOver(dc, store.originX(), store.originY(), all.width(), all.height(), nullptr, 0, 0, 0);
    const vx::gui::CBitmap* cell = vx::gui::skinBitmap(kCellBitmap);
    const vx::gui::CBitmap* current = vx::gui::skinBitmap(kCurrentCellBitmap);
    if (!cell || !current) return;
    const int cx = store.currentX(), cy = store.currentY();
    for (int y = 0; y < store.rows(); ++y)
        for (int x = 0; x < store.columns(); ++x)
            dc.copy(x == cx && y == cy ? *current : *cell, x * CPatternStore::kCellPitch,
                    y * CPatternStore::kCellPitch);
}

void CPatternGridView::onLeftDown(vx::gui::CPoint p, unsigned) {
    // Only the cell bitmaps take a press, not the gaps between them.
    const vx::gui::CBitmap* cell = vx::gui::skinBitmap(kCellBitmap);
    // Without the bitmap a cell counts as one pixel less than the pitch, which keeps a gap.
    const int w = cell ? cell->width() : CPatternStore::kCellPitch - 1;
    const int h = cell ? cell->height() : CPatternStore::kCellPitch - 1;
    // Division rounds towards zero, so without this test a slightly negative point would land in
    // column or row 0.
    if (p.x < 0 || p.y < 0) return;
    const int x = p.x / CPatternStore::kCellPitch, y = p.y / CPatternStore::kCellPitch;
    if (x >= store.columns() || y >= store.rows()) return;
    if (p.x - x * CPatternStore::kCellPitch >= w || p.y - y * CPatternStore::kCellPitch >= h) return;
    pressed = true;
    setCapture();
    store.pressCell(x, y);
    follow();
}

void CPatternGridView::endPress() {
    if (!pressed) return;
    // Cleared before the store is called, so a second way of ending the same press finds nothing
    // to do.
    pressed = false;
    store.release();
    if (exists()) follow();
}

void CPatternGridView::onLeftUp(vx::gui::CPoint, unsigned) {
    endPress();
    // Giving up the capture may call onCaptureLost before it returns; the flag marks that loss as
    // our own.
    releasing = true;
    releaseCapture();
    releasing = false;
}

void CPatternGridView::onCaptureLost() {
    if (!releasing) endPress();
}

void CPatternGridView::onTimer(int timerId) {
    if (timerId == kHoldTimer) store.holdTimerElapsed();
    if (timerId == kLedTimer) store.ledTimerElapsed();
    follow();
}

void CPatternGridView::onDestroy() {
    // Without a window no timer would end the press or put the lamp out.
    {
        auto lock = store.exclusive();
        // The host goes first, so the release below cannot reach this window's timers through the
        // store.
        store.setGridHost(nullptr);
    }
    endPress();
    if (lampTimer) store.ledTimerElapsed();
    lampTimer = false;
}
