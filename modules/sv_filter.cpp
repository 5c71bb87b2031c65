/*
 * Turns user-level cutoff, resonance and mix into the numbers the filter element runs on, with the
 * sine computed here and not per sample.
 */
#include "modules/sv_filter.h"

#include <cmath>

float CSvFilter::coefficient(float fc, int fs) {
    return float(2.0 * std::sin(kPi * double(fc) / double(fs)));
}

float CSvFilter::damping(float resonance) {
    return float(1.05 - double(0.95f * clampUnitValue(resonance)));
}

float CSvFilter::stableLimit(float q) {
    // Both poles stay inside the unit circle while f^2 + 2fq < 4 and fq < 2.
    const double d = double(q);
    // At q = 1.05 this gives about 1.208; the 0.001 keeps f just under the boundary.
    return float(std::sqrt(d * d + 4.0) - d - 1e-3);
}

float CSvFilter::stableCoefficient(float fc, int fs, float q) {
    const float f = coefficient(fc, fs);
    const float limit = stableLimit(q);
    // A NaN coefficient fails the comparison, so the limit is returned.
    return f < limit ? f : limit;
}

float CSvFilter::wetGain(float mix, float q) {
    return float(double(mix) * (1.05 - double(q) + 0.5) * 1.6);
}
