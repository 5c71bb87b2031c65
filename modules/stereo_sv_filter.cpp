#include "modules/stereo_sv_filter.h"

void CStereoSvFilter::step(float& l, float& r, std::int32_t type) {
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
