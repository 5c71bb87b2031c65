/*
 * Paints the step grid and turns mouse strokes into notes, one note for each step. A press draws
 * its own point; moves and the release go through strokeTo, which fills in the columns the mouse
 * jumped over and passes each point to drawAt, where it becomes a step and a note in the model.
 * What the model wants repainted is collected by follow at a limited rate. isDrawing spans the
 * stroke, and stopDrawing clears the key strip's input mark however the stroke ends.
 */
#include "editor/views/sequencer_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kStepWidth = CSequencer::kStepWidth;

// The step column of x, also left of the grid (x / kStepWidth would put
// -1 .. -2 into column 0).
int columnOf(int x) {
    // With w for kStepWidth, x from -1 to -w gives column -1, and -w - 1 gives -2.
    return x >= 0 ? x / kStepWidth : -(-(x + 1) / kStepWidth) - 1;
}

} // namespace

bool CSequencerView::createOn(vx::gui::CView& surface) {
    const auto r = vx::gui::CRect::sized(sequencer.x(), sequencer.y(), sequencer.width(), sequencer.height());
    return create(&surface, r);
}

CSequencerView::CCell CSequencerView::cellAt(vx::gui::CPoint p, int height, int lowestNote, int rowHeight) {
    // Rows count up from the bottom edge: with height 100, row height 4 and lowest note 36, y 90
    // is 10 / 4 = row 2, note 38.
    const int note = lowestNote + (height - p.y) / std::max(rowHeight, 1);
    return {p.x / kStepWidth, std::min(note, 127)};
}

CSequencerView::CStroke CSequencerView::stroke(vx::gui::CPoint from, vx::gui::CPoint to) {
    CStroke out;
    // The start point is not returned, as the call before has already dealt with it.
    const int first = columnOf(from.x), last = columnOf(to.x);
    // The columns strictly between the two, limited to the grid: a mouse far
    // outside costs no more than a stroke across it.
    const int lo = std::max(std::min(first, last) + 1, 0);
    const int hi = std::min(std::max(first, last) - 1, CSequencer::kSteps - 1);
    // Moving from column 2 to 6 yields 3, 4, 5, and moving back yields 5, 4, 3. For equal or
    // neighbouring columns hi is below lo and the loop does not run, so the division by to.x -
    // from.x never meets zero.
    for (int k = 0; k <= hi - lo; ++k) {
        const int s = last > first ? lo + k : hi - k;
        const int x = s * kStepWidth + kStepWidth / 2;
        const double t = (double(x) - from.x) / (double(to.x) - from.x);
        const double y = std::floor(double(from.y) + t * (double(to.y) - from.y) + 0.5);
        // Limited before the cast, because converting a double outside the range of int is
        // undefined.
        out.points[std::size_t(out.count++)] = {x, int(std::clamp(y, -1.0e9, 1.0e9))};
    }
    // The end point is kept even outside the grid; at most kSteps + 1 points come out.
    out.points[std::size_t(out.count++)] = to;
    return out;
}

void CSequencerView::scrollNotes(CSequencer& model, int notches) {
    // Past the whole range of lowest notes every further notch is a no-op.
    const int times = std::min(std::abs(notches), CSequencer::kMaxLowestNote + 1);
    for (int i = 0; i < times; ++i) model.input(CSequencer::kScroll, notches > 0 ? 1.0f : 0.0f);
}

bool CSequencerView::onMouseWheel(vx::gui::CPoint, int notches, bool horizontal, unsigned) {
    if (horizontal) return false;
    scrollNotes(sequencer, notches);
    return true;
}

void CSequencerView::follow(std::uint32_t nowMs) {
    // The lower limit of 1 keeps the divisor from being zero.
    const int interval = kRepaintMs / std::clamp<int>(rate, 1, 30);
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // is 32.
    if (nowMs - lastRepaint < std::uint32_t(interval)) return;
    lastRepaint = nowMs;
    const auto steps = sequencer.takeDirtySteps();
    // A full repaint covers the marked steps too, so they need no rectangles of their own.
    if (sequencer.takeRepaints() > 0) {
        invalidate(false);
        return;
    }
    const int h = clientRect().height();
    // Step 37 is bit 5 of word 1. The whole column is repainted, since the old and the new note
    // can lie at different heights.
    for (int s = 0; s < CSequencer::kSteps; ++s)
        if (steps[std::size_t(s) / 32] & (1u << (unsigned(s) % 32)))
            invalidateRect({s * kStepWidth, 0, (s + 1) * kStepWidth, h}, false);
}

void CSequencerView::onPaint(vx::gui::CDrawContext& dc) {
    const vx::gui::CRect all = clientRect();
    const int w = all.width(), h = all.height();
    const int rows = std::max<int>(sequencer.rowHeight(), 1);
    const int lowest = sequencer.lowestNote();
    dc.fill(all, kBackground);
    for (int y = h - rows; y >= 0; y -= rows) dc.line({0, y}, {w - 1, y}, kRule);
    for (int k = 0; k < CSequencer::kSteps; ++k) {
        // The last pixel of each column is its rule, with a bar rule after steps 16, 32 and so on.
        const int x = kStepWidth - 1 + k * kStepWidth;
        if (x >= w) break;
        dc.line({x, 0}, {x, h - 1}, (k + 1) % 16 == 0 ? kBarRule : kRule);
    }
    const int playhead = sequencer.playheadStep();
    for (int s = 0; s < CSequencer::kSteps; ++s) {
        // A note outside the view gives a row below 0 or past the top, and its cell falls outside
        // the window.
        const int row = sequencer.step(s) - lowest;
        // With h 100 and rows 4, row 2 runs from y 89 up to 92, leaving the rules at 88 and 92
        // uncovered.
        const vx::gui::CRect cell{s * kStepWidth, h - (row + 1) * rows + 1, (s + 1) * kStepWidth - 1,
                                  h - row * rows};
        dc.fill(cell, s == playhead ? kPlayheadCell : kCell);
    }
}

void CSequencerView::drawAt(vx::gui::CPoint p, const vx::gui::CRect& area) {
    if (!area.contains(p.x, p.y)) return;
    const CCell c = cellAt(p, clientRect().height(), sequencer.lowestNote(), sequencer.rowHeight());
    if (c.step < 0 || c.step >= CSequencer::kSteps || c.note < 0) return;
    CKeyStrip& keys = sequencer.keyStrip();
    if (keys.inputNote() != c.note) keys.clearInputNote();
    sequencer.setStep(c.step, c.note);
    // The mark takes the note the model holds after the change, not the one asked for.
    keys.setInputNote(sequencer.step(c.step));
}

void CSequencerView::strokeTo(vx::gui::CPoint p, const vx::gui::CRect& area) {
    const CStroke line = stroke(lastPoint, p);
    // Moves on even when the point is outside the area, so the next piece starts where the mouse
    // really was.
    lastPoint = p;
    for (int i = 0; i < line.count; ++i) drawAt(line.points[std::size_t(i)], area);
}

void CSequencerView::onLeftDown(vx::gui::CPoint p, unsigned) {
    isDrawing = true;
    lastPoint = p;
    setCapture();
    const vx::gui::CRect c = clientRect();
    drawAt(p, {1, 1, c.right, c.bottom});
}

void CSequencerView::onMouseMove(vx::gui::CPoint p, unsigned) {
    if (isDrawing) strokeTo(p, clientRect());
}

void CSequencerView::onLeftUp(vx::gui::CPoint p, unsigned) {
    if (!isDrawing) return;
    // The button can come up at a point no move reported, so the last piece is drawn here.
    strokeTo(p, clientRect());
    // The drawn note's mark goes with the button, as a played note's goes
    // with its key.
    stopDrawing();
    releaseCapture();
}

void CSequencerView::stopDrawing() {
    // Capture loss, also the one caused by releaseCapture in onLeftUp, and destruction may follow
    // a finished stroke; the mark is then left alone.
    if (!isDrawing) return;
    isDrawing = false;
    sequencer.keyStrip().clearInputNote();
}

void CSequencerView::onCaptureLost() {
    stopDrawing();
}

void CSequencerView::onDestroy() {
    stopDrawing();
}
