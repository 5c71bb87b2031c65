/*
 * Turns a number into a row of glyph codes that glyph() hands out cell by cell. input() scales the
 * incoming value, and show() lays out its digits from the left in a local array, cuts surplus
 * decimals, moves the rest to the right edge and then stores the cells. The redraw is requested
 * after the last store, so the cells are in place by then.
 */
#include "controls/digit_display.h"

#include "controls/decimal_digits.h"

#include <cmath>

void CDigitDisplay::initialise(int x, int y, int cellCount, int decimals, float min, float max,
                               int pixelScale, CControlOwner* o) {
    cells = cellCount < 1 ? 1 : cellCount > kMaxCells ? kMaxCells : cellCount;
    maxDecimals = decimals < 0 ? 0 : decimals;
    minimum = min;
    range = max - min;
    scale = pixelScale == 2 ? 2 : 1;
    setOwner(o, kNoParameter);
    place(x, y, cells * cellWidth() + 3, cellHeight() + 2);
}

void CDigitDisplay::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.cells, s.maxDecimals, s.minimum, s.maximum, s.scale, s.owner);
}

float CDigitDisplay::input(int n, float x) {
    // With limits 10 and 20, an input of 0.5 shows 0.5 x 10 + 10 = 15.
    if (n == kShow) show(x * range + minimum);
    return 0.0f;
}

std::uint8_t CDigitDisplay::glyph(int i) const {
    if (i < 0 || i >= kMaxCells) return kBlank;
    return glyphs[std::size_t(i)].load(std::memory_order_relaxed);
}

void CDigitDisplay::hide(bool hidden) {
    hiddenFlag.store(hidden, std::memory_order_relaxed);
    requestRedraw();
}

void CDigitDisplay::show(float v) {
    if (v == last.load(std::memory_order_relaxed)) return;
    // The signed value is remembered, so that 3 after -3 is shown.
    last.store(v, std::memory_order_relaxed);
    std::uint8_t cell[kMaxCells];
    for (auto& c : cell) c = kBlank;
    const int n = cells;
    const CDecimalDigits d = decimalDigits(v, n);
    if (!d.finite) {
        for (int i = 0; i < n; ++i) glyphs[std::size_t(i)].store(kBlank, std::memory_order_relaxed);
        requestRedraw();
        return;
    }
    int c = 0;
    int p = 0;
    if (d.negative) {
        cell[c++] = kMinus;
        // The tests below for "less than 1" and "whole number" need the magnitude; the digits were
        // already taken.
        v = -v;
    }
    // A value that rounds up to 1 is shown as the 1 it rounds to.
    if (v >= 0.0f && v < 1.0f && d.pointPosition <= 0) {
        cell[c++] = kZeroPoint;
        p = c;
        int k = 0;
        // 0.05 has point position -1, so one zero follows the "0." cell before the 5.
        for (int zeros = -d.pointPosition; zeros > 0 && c < n; --zeros) cell[c++] = 0;
        while (c < n && d.digits[k] != 0) cell[c++] = std::uint8_t(d.digits[k++] - '0');
    } else {
        for (int k = 1; c < n && d.digits[k - 1] != 0; ++k) {
            const auto digit = std::uint8_t(d.digits[k - 1] - '0');
            if (k == d.pointPosition) {
                cell[c] = std::uint8_t(digit + kPointOffset);
                p = c + 1;
            } else {
                cell[c] = digit;
            }
            ++c;
        }
    }
    // p is the cell after the point; at 0 no point was placed and the cells stay left aligned.
    if (p > 0) {
        // Decimals are cut, not rounded, and the cell with the point is kept. With one decimal
        // allowed, 12.50 in four cells has p = 2 and keeps three cells.
        int kept = n;
        while (kept > 0 && kept - 1 >= p && (cell[kept - 1] == 0 || kept - 1 >= p + maxDecimals)) --kept;
        const int j = n - kept;
        // Copied from the right end down, because source and target overlap.
        for (int i = n - 1; i >= j; --i) cell[i] = cell[i - j];
        for (int i = 0; i < j; ++i) cell[i] = kBlank;
        // Only a whole value loses its point: 12 shows "12", while 12.04 with no decimals allowed
        // keeps "12.".
        if (std::trunc(v) == v && cell[n - 1] >= kPointOffset && cell[n - 1] < kBlank)
            cell[n - 1] = std::uint8_t(cell[n - 1] - kPointOffset);
    }
    for (int i = 0; i < n; ++i) glyphs[std::size_t(i)].store(cell[i], std::memory_order_relaxed);
    requestRedraw();
}
