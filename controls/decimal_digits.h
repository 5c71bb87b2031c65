#pragma once

// A float as n significant decimal digits, rounded half away from zero on
// its exact binary value: the digit string, the position of the decimal
// point (digits before it; 0 or negative below 1) and the sign. Works the
// same on every C library; allocates nothing.
struct CDecimalDigits {
    static constexpr int kMaxDigits = 17;

    char digits[kMaxDigits + 1] = {};
    int pointPosition = 0;
    bool negative = false;
    // False for a value that is not a finite number (digits left empty).
    bool finite = true;
};

CDecimalDigits decimalDigits(float value, int count);
