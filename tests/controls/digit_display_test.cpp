// The seven-segment display's glyph conversion and the digit conversion under it.
#include "controls/decimal_digits.h"
#include "controls/digit_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Cells as text: "5", "5." (digit with point), "_" (blank), "-" (minus).
std::string shown(const CDigitDisplay& d) {
    // Cells are parted by one space with none in front, so the expected strings show cell borders
    // as well as digits.
    std::string s;
    for (int i = 0; i < d.cellCount(); ++i) {
        if (i) s += ' ';
        // Blank and minus are matched by equality before the range test, so their numbers cannot
        // be taken for a digit with a point.
        const int g = d.glyph(i);
        if (g == CDigitDisplay::kBlank)
            s += '_';
        else if (g == CDigitDisplay::kMinus)
            s += '-';
        else if (g >= CDigitDisplay::kPointOffset)
            s += std::string(1, char('0' + g - CDigitDisplay::kPointOffset)) + ".";
        else
            s += char('0' + g);
    }
    return s;
}

// The input is scaled as minimum + input * (maximum - minimum) before it is shown: 0.015625 on a
// range of 0 to 32 shows as 0.5.
struct DisplayCase {
    int cells;
    int maxDecimals;
    float minimum, maximum;
    float input;
    const char* expected;
};

TEST(DigitDisplay, GlyphsFollowTheConversionSteps) {
    // Digits beyond the allowed decimals are cut, not rounded: 1.25 with one decimal shows 1.2.
    // Trailing zeros of a fraction go too, so 0.25 with three decimals shows 0.25 and leaves a
    // blank cell in front.
    const DisplayCase cases[] = {
        // The worked examples.
        {3, 0, 0.0f, 100.0f, 0.5f, "_ 5 0"},
        {4, 1, 0.0f, 1.0f, 1.25f, "_ _ 1. 2"},
        {4, 1, 0.0f, 1.0f, 12.0f, "_ _ 1 2"},
        {2, 0, 0.0f, 1.0f, 7.0f, "_ 7"},
        {2, 0, 0.0f, 1.0f, -3.0f, "- 3"},
        {4, 3, 0.0f, 1.0f, 0.05f, "_ 0. 0 5"},
        {4, 3, 0.0f, 1.0f, 0.25f, "_ 0. 2 5"},
        // Whole numbers lose their point; zero is one plain zero.
        {3, 0, 0.0f, 1.0f, 100.0f, "1 0 0"},
        {3, 0, 0.0f, 100.0f, 0.0f, "_ _ 0"},
        {3, 0, 0.0f, 100.0f, 1.0f, "1 0 0"},
        {4, 1, 0.0f, 1.0f, 120.0f, "_ 1 2 0"},
        // A fraction the decimals allow keeps its point.
        {4, 1, 0.0f, 1.0f, 120.5f, "1 2 0. 5"},
        {4, 3, 0.0f, 2.0f, 0.25f, "_ _ 0. 5"},
        // Negative values: the minus takes the first cell.
        {3, 1, 0.0f, 1.0f, -0.5f, "- 0. 5"},
        {3, 0, 0.0f, 1.0f, -24.0f, "- 2 4"},
        {3, 0, -50.0f, 50.0f, 0.0f, "- 5 0"},
        // Wider than the cells: the first significant digits, no point.
        {3, 0, 0.0f, 1.0f, 12345.0f, "1 2 3"},
        {2, 0, 0.0f, 1.0f, -345.0f, "- 3"},
        // Oscillations per bar on two cells with one decimal.
        {2, 1, 0.0f, 32.0f, 0.015625f, "0. 5"},
        {2, 1, 0.0f, 32.0f, 1.0f, "3 2"},
    };
    for (const DisplayCase& c : cases) {
        // A new display for each case keeps the value shown before from affecting the next one.
        CDigitDisplay d;
        d.initialise(0, 0, c.cells, c.maxDecimals, c.minimum, c.maximum, 1, nullptr);
        d.input(CDigitDisplay::kShow, c.input);
        EXPECT_EQ(shown(d), c.expected) << c.input << " in " << c.cells << " cells";
    }
}

// Both values have the digit 3 and differ in sign alone, so a display that took equal digits for
// an unchanged value would keep the minus.
TEST(DigitDisplay, ThePositiveValueAfterItsNegativeIsShown) {
    CDigitDisplay d;
    d.initialise(0, 0, 2, 0, 0.0f, 1.0f, 1, nullptr);
    d.input(1, -3.0f);
    EXPECT_EQ(shown(d), "- 3");
    d.input(1, 3.0f);
    EXPECT_EQ(shown(d), "_ 3");
}

TEST(DigitDisplay, AValueThatIsNotANumberShowsBlankCells) {
    CDigitDisplay d;
    d.initialise(0, 0, 3, 0, 0.0f, 1.0f, 1, nullptr);
    // Showing 5 first proves that NaN clears old digits. The 5 at the end proves that the display
    // recovers, even when the value equals the last finite one.
    d.input(1, 5.0f);
    d.input(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(shown(d), "_ _ _");
    d.input(1, std::numeric_limits<float>::infinity());
    EXPECT_EQ(shown(d), "_ _ _");
    d.input(1, 5.0f);
    EXPECT_EQ(shown(d), "_ _ 5");
}

TEST(DigitDisplay, GeometryFollowsCellsAndScale) {
    CDigitDisplay d;
    d.initialise(90, 60, 12, 0, 0.0f, 1.0f, 2, nullptr);
    // Twelve cells are asked for and ten are made; the width below follows the ten: 10 * 16 + 3 =
    // 163 pixels at scale 2.
    EXPECT_EQ(d.cellCount(), 10);
    EXPECT_EQ(d.width(), 10 * 16 + 3);
    EXPECT_EQ(d.height(), 22 + 2);
    EXPECT_EQ(d.lastValue(), CDigitDisplay::kNothingShown);
}

// The value reads as 0.digits times ten to the power of point: "500" with point 2 is 0.500 * 100 =
// 50, and "5000" with point -1 is 0.05.
struct DigitsCase {
    float value;
    int count;
    const char* digits;
    int point;
    bool negative;
};

TEST(DecimalDigits, RoundsTheExactValueHalfAwayFromZero) {
    // 2.5 to one digit gives 3 and 0.125 to two gives 13, where rounding half to even would give 2
    // and 12. 999.96 to four digits carries into a new place, so its point moves from 3 to 4.
    const DigitsCase cases[] = {
        {50.0f, 3, "500", 2, false},
        {0.05f, 4, "5000", -1, false},
        {1.25f, 4, "1250", 1, false},
        {2.5f, 1, "3", 1, false},
        {0.125f, 2, "13", 0, false},
        {-3.0f, 2, "30", 1, true},
        {999.96f, 4, "1000", 4, false},
        {0.0f, 3, "000", 0, false},
        {1.0e30f, 3, "100", 31, false},
        {3.0e38f, 2, "30", 39, false},
        {1.0e-40f, 3, "100", -39, false},
        // 0.1f is 0.100000001490116...: seventeen digits still see it.
        {0.1f, 10, "1000000015", 0, false},
    };
    for (const DigitsCase& c : cases) {
        const CDecimalDigits d = decimalDigits(c.value, c.count);
        EXPECT_STREQ(d.digits, c.digits) << c.value;
        EXPECT_EQ(d.pointPosition, c.point) << c.value;
        EXPECT_EQ(d.negative, c.negative) << c.value;
        EXPECT_TRUE(d.finite);
    }
    // For NaN the finite flag alone is checked, so no digits are promised for it.
    EXPECT_FALSE(decimalDigits(std::nanf(""), 3).finite);
}

} // namespace
