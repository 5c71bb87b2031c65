#pragma once

#include "modules/sv_filter.h"

#include <cstdint>

// Two channels of the filter element on one pair of coefficients, in the
// fixed update order. Its types number differently from CSvFilter's.
class CStereoSvFilter {
public:
    enum Type : std::int32_t { kLowPass = 0, kBandPass = 1, kHighPass = 2 };

    CStereoSvFilter(float f0, float q0) : f(f0), q(q0) {}

    // [audio] Both samples in place; a type outside 0..2 leaves them unchanged.
    void step(float& l, float& r, std::int32_t type);

    CRelaxed<float> f;
    CRelaxed<float> q;
    float lowLeft = 0.0f, highLeft = 0.0f, bandLeft = 0.0f;
    float lowRight = 0.0f, highRight = 0.0f, bandRight = 0.0f;
};

inline void CStereoSvFilter::step(float& l, float& r, std::int32_t type) {
    const float fc = f;
    const float d = q;
    svFixedOrderStep(fc, d, l, lowLeft, highLeft, bandLeft);
    svFixedOrderStep(fc, d, r, lowRight, highRight, bandRight);
    switch (type) {
    case kLowPass:
        l = lowLeft;
        r = lowRight;
        break;
    case kBandPass:
        l = bandLeft;
        r = bandRight;
        break;
    case kHighPass:
        l = highLeft;
        r = highRight;
        break;
    default:
        break;
    }
}
