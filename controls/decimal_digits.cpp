/*
 * Turns a float into rounded decimal digits with integer arithmetic, after frexp has split it
 * exactly. The mantissa becomes a big integer, which multiply scales by powers of two, or by
 * powers of five with the decimal point shifted to match. The full digit string is then written
 * out, cut to the requested count and rounded at the last kept digit.
 */
#include "controls/decimal_digits.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// An unsigned integer in base 1e9, least significant limb first; large
// enough for every float scaled to an integer (at most 112 decimal digits).
class CBigDecimal {
public:
    static constexpr std::uint32_t kBase = 1000000000u;
    static constexpr int kLimbs = 16;

    explicit CBigDecimal(std::uint32_t v) {
        limbs[0] = v % kBase;
        limbs[1] = v / kBase;
        used = limbs[1] ? 2 : 1;
    }
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < used; ++i) {
            // A limb is below 1e9, so its product with a 32-bit factor plus the carry fits in 64
            // bits.
            const std::uint64_t p = std::uint64_t(limbs[i]) * factor + carry;
            limbs[i] = std::uint32_t(p % kBase);
            carry = p / kBase;
        }
        while (carry != 0 && used < kLimbs) {
            limbs[used++] = std::uint32_t(carry % kBase);
            carry /= kBase;
        }
    }
    // Decimal text without leading zeros; returns its length.
    int text(char* out) const {
        int n = 0;
        char buf[10];
        for (int i = used - 1; i >= 0; --i) {
            std::uint32_t v = limbs[i];
            for (int k = 8; k >= 0; --k) {
                buf[k] = char('0' + v % 10);
                v /= 10;
            }
            for (int k = 0; k < 9; ++k) {
                // Each limb gives nine digits, zeros included; zeros are skipped only until the
                // number's first nonzero digit is out.
                if (n == 0 && buf[k] == '0') continue;
                out[n++] = buf[k];
            }
        }
        if (n == 0) out[n++] = '0';
        out[n] = 0;
        return n;
    }

private:
    std::uint32_t limbs[kLimbs] = {};
    int used = 1;
};

} // namespace

CDecimalDigits decimalDigits(float value, int count) {
    CDecimalDigits d;
    if (count < 1) count = 1;
    if (count > CDecimalDigits::kMaxDigits) count = CDecimalDigits::kMaxDigits;
    if (!std::isfinite(value)) {
        d.finite = false;
        return d;
    }
    d.negative = std::signbit(value) && value != 0.0f;
    const float magnitude = std::fabs(value);
    if (magnitude == 0.0f) {
        for (int i = 0; i < count; ++i) d.digits[i] = '0';
        d.pointPosition = 0;
        return d;
    }
    // magnitude = mantissa x 2^exponent exactly, with a 24-bit mantissa.
    int exponent = 0;
    const float fraction = std::frexp(magnitude, &exponent);
    auto mantissa = std::uint32_t(std::ldexp(fraction, 24));
    exponent -= 24;
    CBigDecimal big(mantissa);
    int fractionDigits = 0;
    if (exponent >= 0) {
        // At most 16 powers of two at a time: an exponent of 20 multiplies by 65536, then by 16.
        for (int e = exponent; e > 0; e -= 16) big.multiply(1u << (e < 16 ? e : 16));
    } else {
        // m / 2^k = m x 5^k / 10^k.
        fractionDigits = -exponent;
        // Twelve fives at a time keep f within 32 bits: 5^12 is 244140625.
        for (int k = fractionDigits; k > 0; k -= 12) {
            std::uint32_t f = 1;
            for (int i = 0; i < (k < 12 ? k : 12); ++i) f *= 5;
            big.multiply(f);
        }
    }
    char text[160];
    const int length = big.text(text);
    // For 0.5 the integer has 24 digits, 24 of them fractional, giving 0; for 1.0 it has 24 with
    // 23 fractional, giving 1.
    d.pointPosition = length - fractionDigits;
    for (int i = 0; i < count; ++i) d.digits[i] = i < length ? text[i] : '0';
    // The text is exact, so the first dropped digit alone decides: 5 or more means at least half.
    if (count < length && text[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // 99.9 -> 100: one more digit before the point.
            std::memmove(d.digits + 1, d.digits, std::size_t(count - 1));
            d.digits[0] = '1';
            ++d.pointPosition;
        }
    }
    d.digits[count] = 0;
    return d;
}
