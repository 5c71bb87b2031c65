/*
 * Shows rows of text from the row in top downwards and moves one selection through them. Choices
 * made by mouse or keyboard go through choose(), which calls setSelection() and then
 * onSelectionChange; setSelection() by itself is silent. Scrolling goes through scrollTo(), which
 * keeps top within the items. While a button is held, drag tells onMouseMove() whether to select
 * rows or move the thumb, and releasing the button or losing the capture ends it.
 */
#include "editor/dialogs/list_box.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>
#include <cctype>

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

namespace {

constexpr int kArrow = CListBox::kBarWidth;
constexpr int kMinThumb = 10;

} // namespace

// Drops the selection without calling onSelectionChange, as old row numbers mean nothing in the
// new list.
void CListBox::setItems(std::vector<Item> items) {
    rows = std::move(items);
    selected = -1;
    top = 0;
    invalidate(true);
}

int CListBox::visibleRows() const {
    // The 2 is the one-pixel frame above and below: a height of 212 gives 210 / 14 = 15 rows.
    // Never below 1, so a tiny list still scrolls and pages.
    return std::max(1, (clientRect().height() - 2) / kRowHeight);
}

CRect CListBox::rowsRect() const {
    const CRect r = clientRect();
    return {r.left + 1, r.top + 1, r.right - 1 - (hasBar() ? kBarWidth : 0), r.bottom - 1};
}

CRect CListBox::barRect() const {
    const CRect r = clientRect();
    return {r.right - 1 - kBarWidth, r.top + 1, r.right - 1, r.bottom - 1};
}

// The thumb's length is the visible share of the items and its start the scrolled share of what is
// left. With a bar of 210, 15 rows visible of 60: the track is 186, the length 186 * 15 / 60 = 46,
// and at the last top row, 45, it starts at 140 and so ends exactly at the track's end.
CRect CListBox::thumbRect() const {
    const CRect bar = barRect();
    const int track = bar.height() - 2 * kArrow;
    const int visible = visibleRows();
    const int total = std::max(count(), 1);
    const int length = std::clamp(track * visible / total, kMinThumb, std::max(kMinThumb, track));
    const int range = std::max(1, count() - visible);
    const int start = (track - length) * top / range;
    return {bar.left, bar.top + kArrow + start, bar.right, bar.top + kArrow + start + length};
}

void CListBox::scrollTo(int row) {
    const int limit = std::max(0, count() - visibleRows());
    const int t = std::clamp(row, 0, limit);
    if (t == top) return;
    top = t;
    invalidate(false);
}

void CListBox::setSelection(int row) {
    const int s = row >= 0 && row < count() ? row : -1;
    // Scrolls only as far as needed, and does so even if the row is already selected. With 15 rows
    // visible from row 0, selecting row 20 makes row 6 the top one.
    if (s >= 0) {
        if (s < top) scrollTo(s);
        if (s >= top + visibleRows()) scrollTo(s - visibleRows() + 1);
    }
    if (s == selected) return;
    selected = s;
    invalidate(false);
}

void CListBox::choose(int row) {
    // No change, so no handler: a row outside the list keeps the present selection, and either way
    // the selection is scrolled back into view.
    if (row < 0 || row >= count() || row == selected) {
        setSelection(row < 0 || row >= count() ? selected : row);
        return;
    }
    setSelection(row);
    if (auto f = onSelectionChange) f(row);
}

// A point above or below the rows counts as the nearest edge, so a drag may leave the list, and
// blank space under the last item gives the last item. An empty list gives 0, which is no valid
// row; callers check or choose() refuses it.
int CListBox::rowAt(CPoint p) const {
    const CRect r = rowsRect();
    const int y = std::clamp(p.y, r.top, r.bottom - 1);
    const int row = top + (y - r.top) / kRowHeight;
    return std::clamp(row, 0, std::max(0, count() - 1));
}

void CListBox::drawIcon(vx::gui::CDrawContext& dc, Icon icon, int x, int y, bool inverse) const {
    const CColour c = inverse ? kSelectionText : kAccent;
    if (icon == kFolderIcon) {
        dc.fill({x, y + 2, x + 5, y + 4}, c);
        dc.fill({x, y + 4, x + 11, y + 11}, c);
        dc.fill({x + 1, y + 6, x + 10, y + 10}, inverse ? kSelection : kWell);
    } else if (icon == kFileIcon) {
        dc.frame3d({x + 1, y + 1, x + 10, y + 12}, c, c);
        // A little waveform: this is a sound file.
        const int wave[7] = {0, -2, 1, -3, 2, -1, 0};
        // A column is the pixel at y + 6 stretched by its value: -3 reaches up to y + 3, 2 reaches
        // down to y + 8.
        for (int i = 0; i < 7; ++i)
            dc.fill({x + 2 + i, y + 6 + std::min(0, wave[i]), x + 3 + i, y + 7 + std::max(0, wave[i])}, c);
    }
}

void CListBox::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, kWell);
    outline(dc, r, enabled() ? kWellEdge : kGroupLine);
    const CRect area = rowsRect();
    dc.setClip(vx::gui::CRegion(area));
    // One row more than fits in full, to fill a leftover strip at the bottom; the clip keeps it
    // off the frame.
    for (int i = top; i < count() && i < top + visibleRows() + 1; ++i) {
        const CRect row{area.left, area.top + (i - top) * kRowHeight, area.right,
                        area.top + (i - top + 1) * kRowHeight};
        const bool sel = i == selected;
        if (sel) dc.fill(row, enabled() ? kSelection : kGroupLine);
        int x = row.left + 3;
        const Item& item = rows[std::size_t(i)];
        if (item.icon != kNoIcon) {
            drawIcon(dc, item.icon, x, row.top + 1, sel);
            x += 15;
        }
        centredText(dc, item.text, {x, row.top, row.right - 2, row.bottom},
                    sel         ? kSelectionText
                    : enabled() ? kText
                                : kTextDisabled,
                    false);
        if (sel && hasFocus()) focusFrame(dc, row);
    }
    // With nothing selected the focus still shows, on the first row's place, even in an empty
    // list.
    if (hasFocus() && selected < 0) focusFrame(dc, {area.left, area.top, area.right, area.top + kRowHeight});
    dc.clearClip();
    if (!hasBar()) return;
    const CRect bar = barRect();
    dc.fill(bar, kTrough);
    const CRect upArrow{bar.left, bar.top, bar.right, bar.top + kArrow};
    const CRect downArrow{bar.left, bar.bottom - kArrow, bar.right, bar.bottom};
    for (const CRect& b : {upArrow, downArrow}) {
        dc.fill(b, kButton);
        outline(dc, b, kButtonEdge);
    }
    const int cx = bar.left + kBarWidth / 2;
    // Four lines, 1, 3, 5 and 7 pixels wide, make each triangle.
    for (int i = 0; i < 4; ++i) {
        dc.fill({cx - i, upArrow.top + 4 + i, cx + i + 1, upArrow.top + 5 + i}, kText);
        dc.fill({cx - i, downArrow.bottom - 5 - i, cx + i + 1, downArrow.bottom - 4 - i}, kText);
    }
    const CRect thumb = thumbRect();
    dc.fill(thumb, kButtonEdge);
    outline(dc, thumb, kAccent);
}

// Arrows scroll a row, the track beside the thumb scrolls a page, and the thumb itself starts a
// drag that remembers where the pointer and the top row were.
void CListBox::pressBar(CPoint p) {
    const CRect bar = barRect();
    const CRect thumb = thumbRect();
    if (p.y < bar.top + kArrow)
        scrollTo(top - 1);
    else if (p.y >= bar.bottom - kArrow)
        scrollTo(top + 1);
    else if (p.y < thumb.top)
        scrollTo(top - visibleRows());
    else if (p.y >= thumb.bottom)
        scrollTo(top + visibleRows());
    else {
        drag = kThumb;
        dragFromY = p.y;
        dragFromTop = top;
        setCapture();
    }
}

void CListBox::onLeftDown(CPoint p, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    if (hasBar() && barRect().contains(p.x, p.y)) {
        pressBar(p);
        return;
    }
    if (count() == 0) return;
    // Drag and capture are set up before choose(), so nothing remains to be done after the handler
    // it may run.
    drag = kRows;
    setCapture();
    choose(rowAt(p));
}

void CListBox::onLeftDoubleClick(CPoint p, unsigned flags) {
    if (!enabled()) return;
    if ((hasBar() && barRect().contains(p.x, p.y)) || count() == 0) {
        onLeftDown(p, flags);
        return;
    }
    const CRect area = rowsRect();
    // Not clamped as in rowAt(): a double click in the blank space under the last item must not
    // activate that item.
    const int row = top + (p.y - area.top) / kRowHeight;
    if (p.y < area.top || row >= count()) return;
    choose(row);
    if (auto f = onDoubleClick) f(row);
}

void CListBox::onMouseMove(CPoint p, unsigned) {
    if (drag == kRows) {
        choose(rowAt(p));
    } else if (drag == kThumb) {
        const int track = barRect().height() - 2 * kArrow - thumbRect().height();
        const int range = count() - visibleRows();
        // The inverse of thumbRect(), measured from where the drag began so that rounding does not
        // add up. With 140 pixels of free track and 45 rows of range, moving 70 pixels scrolls 70
        // * 45 / 140 = 22 rows.
        if (track > 0) scrollTo(dragFromTop + (p.y - dragFromY) * range / track);
    }
}

void CListBox::onLeftUp(CPoint, unsigned) {
    if (drag == kNone) return;
    drag = kNone;
    releaseCapture();
}

int CListBox::jumpTarget(int key) const {
    const int want = std::tolower(key);
    for (int k = 1; k <= count(); ++k) {
        // Starts after the selection and wraps, trying the selected row last: with 5 items and row
        // 3 selected the order is 4, 0, 1, 2, 3. With no selection it begins at row 0.
        const int i = (std::max(selected, -1) + k + count()) % count();
        const std::string& t = rows[std::size_t(i)].text;
        if (!t.empty() && std::tolower(static_cast<unsigned char>(t[0])) == want) return i;
    }
    return -1;
}

bool CListBox::onKeyDown(int key, unsigned) {
    if (!enabled()) return false;
    // One row less than a full page, so a row of the old page stays in sight.
    const int page = std::max(1, visibleRows() - 1);
    const int last = count() - 1;
    int to = -2;
    switch (key) {
    case vx::gui::kKeyUp:
        to = selected < 0 ? 0 : selected - 1;
        break;
    case vx::gui::kKeyDown:
        to = selected + 1;
        break;
    case vx::gui::kKeyPageUp:
        to = selected < 0 ? 0 : selected - page;
        break;
    case vx::gui::kKeyPageDown:
        to = selected < 0 ? page : selected + page;
        break;
    case vx::gui::kKeyHome:
        to = 0;
        break;
    case vx::gui::kKeyEnd:
        to = last;
        break;
    default:
        if (key > 32 && key < 127 && std::isalnum(key)) {
            to = jumpTarget(key);
            // A letter that starts no item is still taken, not passed on.
            if (to < 0) return true;
            break;
        }
        return false;
    }
    // In an empty list last is -1, which clamp() cannot take as an upper bound below 0; the key is
    // taken all the same.
    if (count() > 0) choose(std::clamp(to, 0, last));
    return true;
}

bool CListBox::onMouseWheel(CPoint, int notches, bool horizontal, unsigned) {
    // Positive notches scroll towards the first item: 2 notches from row 10 go to row 4. Limiting
    // them to the item count keeps the product small before scrollTo() clamps it.
    if (horizontal) return false;
    // Kept at the ends too, so the dialog under the list stays where it is.
    if (enabled()) scrollTo(top - std::clamp(notches, -count(), count()) * kWheelRows);
    return true;
}
