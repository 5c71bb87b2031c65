/*
 * Turns a document size and a window size into up to two scroll bars, and turns clicks, drags,
 * keys and wheel notches into one clamped scroll offset. Size changes go through updateBars, which
 * decides which bars exist, reserves their strips as frame edges and then clamps the offset to the
 * new limits. Bar geometry is not stored: layout works it out afresh from the sizes and the
 * offset, and painting, hit testing and dragging all read it, so they agree. A press records its
 * part and axis, takes the capture, and lasts until the button is released or the capture is lost.
 */
#include "platform/gui/scroll_view.h"

#include <algorithm>
#include <cstdint>

namespace vx::gui {

namespace {

constexpr CColour kFace = rgb(192, 192, 192);
constexpr CColour kLight = rgb(223, 223, 223);
constexpr CColour kHighlight = rgb(255, 255, 255);
constexpr CColour kShadow = rgb(128, 128, 128);
constexpr CColour kDark = rgb(64, 64, 64);
constexpr CColour kTrough = rgb(224, 224, 224);
constexpr CColour kTroughPressed = rgb(96, 96, 96);
constexpr CColour kGlyph = rgb(0, 0, 0);

// a / b rounded to the nearest integer, b > 0.
int divRound(std::int64_t a, std::int64_t b) {
    // Integer division truncates toward zero, so a negative a is negated, rounded and negated
    // back. Halves then round away from zero on both sides: 7 / 2 gives 4 and -7 / 2 gives -4.
    return int(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

void drawButton(CDrawContext& dc, const CRect& r, bool down) {
    dc.fill(r, kFace);
    if (down) {
        dc.frame3d(r, kShadow, kShadow);
        return;
    }
    dc.frame3d(r, kLight, kDark);
    dc.frame3d({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kHighlight, kShadow);
}

enum Direction { kUp, kDown, kLeft, kRight };

// A solid triangle pointing one way, centred on the button.
void drawArrow(CDrawContext& dc, const CRect& r, Direction d, bool down) {
    // The glyph has one to four rows, growing with the button's shorter side: 14 pixels give (14 -
    // 6) / 2 = 4 and 9 pixels give 1. The lower clamp keeps one row on buttons too small for the
    // formula.
    const int rows = std::clamp((std::min(r.width(), r.height()) - 6) / 2, 1, 4);
    const int shift = down ? 1 : 0;
    const int cx = r.left + (r.width() - 1) / 2 + shift;
    const int cy = r.top + (r.height() - 1) / 2 + shift;
    const int apex = rows / 2; // the glyph's middle lands on the centre
    // Row 0 is the tip, and row i reaches i pixels to each side of the centre line. With 4 rows
    // apex is 2, so an up arrow runs from cy - 2 down to cy + 1.
    for (int i = 0; i < rows; ++i) {
        switch (d) {
        case kUp:
            dc.line({cx - i, cy - apex + i}, {cx + i, cy - apex + i}, kGlyph);
            break;
        case kDown:
            dc.line({cx - i, cy + apex - i}, {cx + i, cy + apex - i}, kGlyph);
            break;
        case kLeft:
            dc.line({cx - apex + i, cy - i}, {cx - apex + i, cy + i}, kGlyph);
            break;
        case kRight:
            dc.line({cx + apex - i, cy - i}, {cx + apex - i, cy + i}, kGlyph);
            break;
        }
    }
}

} // namespace

void CScrollView::setScrollSizes(int totalWidth, int totalHeight, CPoint pageStep, CPoint lineStep) {
    total = {std::max(0, totalWidth), std::max(0, totalHeight)};
    // Steps that are not positive are derived: a height of 1000 gives a page of 100. The floor of
    // 1 keeps a step moving something when the document is under 10 pixels.
    page = {pageStep.x > 0 ? pageStep.x : std::max(1, total.x / 10),
            pageStep.y > 0 ? pageStep.y : std::max(1, total.y / 10)};
    // Must follow the page assignment, because a derived line is a tenth of the page just settled,
    // given or not: an explicit page of 50 gives a line of 5.
    line = {lineStep.x > 0 ? lineStep.x : std::max(1, page.x / 10),
            lineStep.y > 0 ? lineStep.y : std::max(1, page.y / 10)};
    updateBars();
    // The thumbs follow the new total even when nothing else changed.
    invalidateRect(barRect(true), false);
    invalidateRect(barRect(false), false);
}

void CScrollView::updateBars() {
    const int w = rect().width();
    const int h = rect().height();
    // Both axes are first judged against the whole window. In a 100 by 100 window a 95 by 300
    // document needs only the vertical bar at first, but that leaves 86 pixels of width, so the
    // horizontal bar follows. Once both are on nothing more can change, so no loop is needed.
    bool vertical = total.y > h;
    bool horizontal = total.x > w;
    // One bar takes room from the other axis and may make it needed too.
    if (vertical && !horizontal) horizontal = total.x > w - kBarSize;
    if (horizontal && !vertical) vertical = total.y > h - kBarSize;
    barV = vertical;
    barH = horizontal;
    // The edges must be set before the scrollTo below, since scrollLimit measures the client area
    // that they shrink. Scrolling to the current offset pulls it back when the document shrank or
    // the window grew, and returns an axis that lost its bar to 0.
    setFrameEdges(barV ? kBarSize : 0, barH ? kBarSize : 0);
    scrollTo(scrollOffset());
}

CPoint CScrollView::scrollLimit() const {
    const CRect c = clientRect();
    return {barH ? std::max(0, total.x - c.width()) : 0, barV ? std::max(0, total.y - c.height()) : 0};
}

void CScrollView::scrollTo(CPoint position) {
    const CPoint limit = scrollLimit();
    // A limit of 0 holds a barless axis at the start. setScrollOffset ignores an unchanged
    // position, so pushing against an end causes no repaint.
    setScrollOffset({std::clamp(position.x, 0, limit.x), std::clamp(position.y, 0, limit.y)});
}

void CScrollView::scrollBy(int dx, int dy) {
    const CPoint at = scrollOffset();
    scrollTo({at.x + dx, at.y + dy});
}

// Leaves early in two ways that callers tell apart: a default layout when the bar is absent, and a
// bar with arrows but thumbLength 0 when the trough cannot hold a thumb.
CScrollView::BarLayout CScrollView::layout(bool vertical) const {
    BarLayout l;
    if (vertical ? !barV : !barH) return l;
    const CRect c = clientRect();
    // The bar lies just past the client area and is only as long as the client side it runs along,
    // so with both bars shown the corner square belongs to neither.
    l.bar = vertical ? CRect{c.right, 0, c.right + kBarSize, c.bottom}
                     : CRect{0, c.bottom, c.right, c.bottom + kBarSize};
    const int length = vertical ? l.bar.height() : l.bar.width();
    // Below 28 pixels the two arrows share the length: a bar of 20 gets arrows of 10 and no
    // trough.
    l.arrow = std::min(kBarSize, length / 2);
    const int trough = length - 2 * l.arrow;
    const int seen = vertical ? c.height() : c.width();
    const int whole = vertical ? total.y : total.x;
    if (trough < kMinThumb || whole <= 0) return l;
    // The thumb is to the trough as the client is to the document: a 200-pixel bar has a trough of
    // 172, and a document of 1000 gives 172 * 200 / 1000 = 34. The product is 64-bit so that large
    // sizes do not overflow, and the check above keeps the clamp's bounds in order.
    l.thumbLength = std::clamp(int(std::int64_t(trough) * seen / whole), kMinThumb, trough);
    const int range = vertical ? scrollLimit().y : scrollLimit().x;
    const int at = vertical ? scrollOffset().y : scrollOffset().x;
    // Offset 0 puts the thumb against the back arrow and the limit puts it against the forward
    // one. In the same example, offset 400 of 800 gives 14 + 138 * 400 / 800 = 83.
    l.thumbStart = l.arrow + (range > 0 ? divRound(std::int64_t(trough - l.thumbLength) * at, range) : 0);
    return l;
}

CRect CScrollView::barRect(bool vertical) const {
    return layout(vertical).bar;
}

CRect CScrollView::thumbRect(bool vertical) const {
    const BarLayout l = layout(vertical);
    if (l.thumbLength <= 0) return {};
    if (vertical)
        return {l.bar.left, l.bar.top + l.thumbStart, l.bar.right, l.bar.top + l.thumbStart + l.thumbLength};
    return {l.bar.left + l.thumbStart, l.bar.top, l.bar.left + l.thumbStart + l.thumbLength, l.bar.bottom};
}

CScrollView::Part CScrollView::partAt(bool vertical, CPoint p) const {
    const BarLayout l = layout(vertical);
    if (!l.bar.contains(p.x, p.y)) return kNoPart;
    const int along = vertical ? p.y - l.bar.top : p.x - l.bar.left;
    const int length = vertical ? l.bar.height() : l.bar.width();
    // The tests run from the ends inward and each relies on the earlier ones having failed. With a
    // 200-pixel bar and a thumb at 83 of length 34, 13 is the back arrow, 50 pages back, 116 is
    // still the thumb and 186 is the forward arrow.
    if (along < l.arrow) return kLineBack;
    if (along >= length - l.arrow) return kLineForward;
    if (l.thumbLength <= 0) return kNoPart;
    if (along < l.thumbStart) return kPageBack;
    if (along < l.thumbStart + l.thumbLength) return kThumb;
    return kPageForward;
}

// Starts a press and applies its single step at once; false means p is on no bar. Client points
// can be compared with window rectangles directly because the frame takes only the right and
// bottom edges, so both systems share an origin.
bool CScrollView::pressBar(CPoint p) {
    for (const bool vertical : {true, false}) {
        const Part part = partAt(vertical, p);
        if (part == kNoPart) continue;
        pressed = part;
        pressedVertical = vertical;
        const int lineStep = vertical ? line.y : line.x;
        const int pageStep = vertical ? page.y : page.x;
        const int step = part == kLineBack      ? -lineStep
                         : part == kPageBack    ? -pageStep
                         : part == kPageForward ? pageStep
                         : part == kLineForward ? lineStep
                                                : 0;
        if (part == kThumb) {
            // Moves are measured from this starting pair instead of being added up, so rounding
            // does not accumulate during a drag.
            dragFrom = vertical ? p.y : p.x;
            dragScrollFrom = vertical ? scrollOffset().y : scrollOffset().x;
        }
        setCapture();
        // Needed besides the scroll below: at the end of the range, or on the thumb, the offset
        // stays put, yet the pressed look must still appear.
        invalidateRect(barRect(vertical), false);
        if (vertical)
            scrollBy(0, step);
        else
            scrollBy(step, 0);
        return true;
    }
    return false;
}

void CScrollView::endTracking() {
    if (pressed == kNoPart) return;
    pressed = kNoPart;
    invalidateRect(barRect(pressedVertical), false);
}

void CScrollView::onCreate() {
    // Sizes set before the window existed take effect now.
    updateBars();
}

void CScrollView::onSize(int width, int height) {
    (void)width, (void)height;
    updateBars();
}

void CScrollView::onLeftDown(CPoint p, unsigned flags) {
    (void)flags;
    pressBar(p);
}

void CScrollView::onLeftDoubleClick(CPoint p, unsigned flags) {
    // A quick second click on a bar is one more click.
    (void)flags;
    pressBar(p);
}

void CScrollView::onLeftUp(CPoint p, unsigned flags) {
    (void)p, (void)flags;
    // Without a bar press the capture is left alone, since a subclass may hold it for its own
    // purpose.
    if (pressed == kNoPart) return;
    // Ending the press first means that the onCaptureLost brought about by releaseCapture finds
    // nothing left to end.
    endTracking();
    releaseCapture();
}

void CScrollView::onMouseMove(CPoint p, unsigned flags) {
    (void)flags;
    if (pressed != kThumb) return;
    const BarLayout l = layout(pressedVertical);
    const int travel = (pressedVertical ? l.bar.height() : l.bar.width()) - 2 * l.arrow - l.thumbLength;
    // Travel is 0 when the thumb fills its trough or the bar vanished during the drag; stopping
    // here avoids a division by zero.
    if (travel <= 0) return;
    const int range = pressedVertical ? scrollLimit().y : scrollLimit().x;
    const int moved = (pressedVertical ? p.y : p.x) - dragFrom;
    // The inverse of the thumb placement in layout: with a travel of 138 and a range of 800,
    // moving 69 pixels scrolls by 400. Results beyond the range are left to scrollTo's clamp.
    const int to = dragScrollFrom + divRound(std::int64_t(moved) * range, travel);
    const CPoint at = scrollOffset();
    scrollTo(pressedVertical ? CPoint{at.x, to} : CPoint{to, at.y});
}

void CScrollView::onCaptureLost() {
    endTracking();
}

bool CScrollView::onKeyDown(int key, unsigned flags) {
    (void)flags;
    const CPoint at = scrollOffset();
    CPoint to = at;
    switch (key) {
    case kKeyUp:
        to.y -= line.y;
        break;
    case kKeyDown:
        to.y += line.y;
        break;
    case kKeyPageUp:
        to.y -= page.y;
        break;
    case kKeyPageDown:
        to.y += page.y;
        break;
    case kKeyHome:
        to.y = 0;
        break;
    case kKeyEnd:
        to.y = scrollLimit().y;
        break;
    case kKeyLeft:
        to.x -= line.x;
        break;
    case kKeyRight:
        to.x += line.x;
        break;
    default:
        return false;
    }
    // Keys for an axis without a bar go on to the parent.
    const bool horizontal = key == kKeyLeft || key == kKeyRight;
    if (horizontal ? !barH : !barV) return false;
    // The key counts as used even when the clamp leaves the offset unchanged, so Down at the end
    // of the document does not pass to the parent.
    scrollTo(to);
    return true;
}

bool CScrollView::onMouseWheel(CPoint p, int notches, bool horizontal, unsigned flags) {
    (void)p;
    const bool sideways = horizontal || (flags & kShift) != 0 || !barV;
    if (sideways ? !barH : !barV) return false;
    const int lineStep = sideways ? line.x : line.y;
    const int pageStep = sideways ? page.x : page.y;
    // With a line of 10 and a page of 100 a notch moves 30; with a line of 50 it moves 100, not
    // 150.
    const std::int64_t perNotch = std::min(std::int64_t(kWheelLines) * lineStep, std::int64_t(pageStep));
    // No scroll can go farther than the whole document, so clamping to its size loses nothing and
    // makes the 64-bit product fit the int below.
    const int limit = sideways ? total.x : total.y;
    // A notch away from the user shows what lies above; a tilt right what lies right.
    const std::int64_t along = std::clamp<std::int64_t>(perNotch * notches, -limit, limit);
    // The sign depends on horizontal, not sideways, so a wheel turned sideways by Shift still
    // flips: two notches of 30 away from the user give -60, while a tilt right gives 60.
    const int by = int(horizontal ? along : -along);
    if (sideways)
        scrollBy(by, 0);
    else
        scrollBy(0, by);
    return true;
}

void CScrollView::onNcPaint(CDrawContext& dc) {
    drawBar(dc, true);
    drawBar(dc, false);
    if (barV && barH) {
        const CRect c = clientRect();
        dc.fill({c.right, c.bottom, c.right + kBarSize, c.bottom + kBarSize}, kFace);
    }
}

void CScrollView::drawBar(CDrawContext& dc, bool vertical) const {
    const BarLayout l = layout(vertical);
    if (l.bar.empty()) return;
    // Part values are shared by both axes, so the axis must match too or both bars would look
    // pressed.
    const bool mine = pressed != kNoPart && pressedVertical == vertical;
    dc.fill(l.bar, kTrough);
    const CRect& b = l.bar;
    const CRect back = vertical ? CRect{b.left, b.top, b.right, b.top + l.arrow}
                                : CRect{b.left, b.top, b.left + l.arrow, b.bottom};
    const CRect forward = vertical ? CRect{b.left, b.bottom - l.arrow, b.right, b.bottom}
                                   : CRect{b.right - l.arrow, b.top, b.right, b.bottom};
    const bool backDown = mine && pressed == kLineBack;
    const bool forwardDown = mine && pressed == kLineForward;
    drawButton(dc, back, backDown);
    drawArrow(dc, back, vertical ? kUp : kLeft, backDown);
    drawButton(dc, forward, forwardDown);
    drawArrow(dc, forward, vertical ? kDown : kRight, forwardDown);
    if (l.thumbLength <= 0) return;
    const CRect thumb = thumbRect(vertical);
    // The dark stretch is measured from the thumb's current place, so it shrinks as paging brings
    // the thumb nearer the arrow.
    if (mine && (pressed == kPageBack || pressed == kPageForward)) {
        // The part of the trough being paged through shows dark while held.
        const CRect held = pressed == kPageBack
                               ? (vertical ? CRect{b.left, back.bottom, b.right, thumb.top}
                                           : CRect{back.right, b.top, thumb.left, b.bottom})
                               : (vertical ? CRect{b.left, thumb.bottom, b.right, forward.top}
                                           : CRect{thumb.right, b.top, forward.left, b.bottom});
        dc.fill(held, kTroughPressed);
    }
    drawButton(dc, thumb, false);
}

} // namespace vx::gui
