#include "editor/views/key_strip_view.h"

#include "controls/key_strip.h"
#include "editor/views/sequencer_view.h"

#include <algorithm>

using vx::gui::CRect;
using vx::gui::CRegion;

namespace {

// The pixel rows of key row k (1 = the bottom row of the strip), kept off
// the frame; a row outside the window collapses onto its edge.
CRect rowRect(int k, int rowHeight, int height, int right) {
    const int last = std::max(height - 1, 1);
    const int top = std::clamp(height - k * rowHeight + 1, 1, last);
    const int bottom = std::clamp(height - (k - 1) * rowHeight, 1, last);
    return CRect{1, top, right, bottom}.normalised();
}

bool isBlack(int semitone) {
    return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

} // namespace

bool CKeyStripView::createOn(vx::gui::CView& surface) {
    return create(&surface,
                  {keys.left(), keys.top(), keys.left() + CKeyStrip::kWidth, keys.top() + keys.height() + 1});
}

bool CKeyStripView::onMouseWheel(vx::gui::CPoint, int notches, bool horizontal, unsigned) {
    if (horizontal || !scrolled) return false;
    CSequencerView::scrollNotes(*scrolled, notches);
    return true;
}

void CKeyStripView::onCreate() {
    buildKeys(keys.lowestNote(), keys.rowHeight(), keys.height());
    keys.takeInvalidations();
}

void CKeyStripView::buildKeys(int lowestNote, int rowHeight, int height) {
    builtLowest = lowestNote;
    builtRowHeight = rowHeight = std::max(rowHeight, 1);
    builtHeight = height;
    count = 0;
    for (auto& r : regions) r.clear();
    black.fill(false);
    // Rows run up from the bottom until one lies wholly a row above the window.
    int k = 0;
    for (; k < kMaxKeys && height - (k - 1) * rowHeight >= -rowHeight; ++k) {
        const int note = lowestNote - 1 + k;
        if (note < 0) continue;
        const int semitone = note % 12;
        black[std::size_t(k)] = isBlack(semitone);
        CRegion& key = regions[std::size_t(k)];
        if (isBlack(semitone)) {
            key = CRegion(rowRect(k, rowHeight, height, 12));
        } else if (semitone == 4 || semitone == 11) {
            key = CRegion(rowRect(k, rowHeight, height, 19));
        } else {
            // C D F G A reach into the row above, beside its black key.
            key = CRegion(rowRect(k, rowHeight, height, 19));
            key.unite(rowRect(k + 1, rowHeight, height, 19));
            key.subtract(rowRect(k + 1, rowHeight, height, 13));
        }
    }
    count = k - 1;
    gap = CRegion(CRect{1, 1, 19, height - 1});
    for (const auto& r : regions) gap.subtract(r);
}

void CKeyStripView::follow() {
    if (!exists()) return;
    const bool moved = keys.lowestNote() != builtLowest || keys.rowHeight() != builtRowHeight;
    if (keys.takeInvalidations() == 0 && !moved) return;
    if (moved) {
        buildKeys(keys.lowestNote(), keys.rowHeight(), keys.height());
        invalidate(true);
        return;
    }
    invalidate(false);
}

void CKeyStripView::onPaint(vx::gui::CDrawContext& dc) {
    // The surface paints the panel over its children when it repaints
    // without erasing; gap and frame come back with every paint.
    onEraseBackground(dc);
    const int input = keys.inputNote();
    const int sequence = keys.sequenceNote();
    for (int n = builtLowest; n < builtLowest + count; ++n) {
        const int k = n - builtLowest + 1;
        if (k < 0 || k >= kMaxKeys) continue;
        const CRegion& key = regions[std::size_t(k)];
        if (n == input) {
            dc.fillRegion(key, kInputNoteColour);
            continue;
        }
        // The top row lies above the window.
        if (k >= count) continue;
        const vx::gui::CColour c =
            n == sequence ? kSequenceNoteColour : (black[std::size_t(k)] ? kBlackKeyColour : kWhiteKeyColour);
        dc.fillRegion(key, c);
    }
}

bool CKeyStripView::onEraseBackground(vx::gui::CDrawContext& dc) {
    const int h = builtHeight;
    // The row under the frame belongs to the panel picture.
    panel.drawPanel(dc, rect().left, rect().top + h, CKeyStrip::kWidth, rect().height() - h, 0, h);
    dc.fillRegion(gap, kBlackKeyColour);
    dc.frame3d({0, 0, CKeyStrip::kWidth, h}, vx::gui::rgb(17, 17, 17), vx::gui::rgb(102, 102, 102));
    return true;
}
