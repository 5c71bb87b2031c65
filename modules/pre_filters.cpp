/*
 * Sets the coefficients of two band-pass filters, remembering each cutoff and sample rate so that
 * a change of either, or of the resonance, can recompute them.
 */
#include "modules/pre_filters.h"

#include "modules/sv_filter.h"

#include <cmath>

CPreFilters::CPreFilters(int sampleRate) {
    bands[0].f = float(2.0 * std::sin(1570.796327 / double(sampleRate)));
    bands[1].f = float(2.0 * std::sin(628.3185308 / double(sampleRate)));
}

float CPreFilters::setFrequency(int k, float v, int sampleRate) {
    const float fc = 4000.0f * v + 20.0f;
    cutoffs[k] = fc;
    rates[k] = sampleRate;
    bands[k].f = CSvFilter::stableCoefficient(fc, sampleRate, bands[k].q);
    return fc;
}

void CPreFilters::setResonance(int k, float v) {
    bands[k].q = CSvFilter::damping(v);
    // The coefficient depends on the damping too, so it is worked out again after q has its new
    // value.
    if (rates[k] > 0) bands[k].f = CSvFilter::stableCoefficient(cutoffs[k], rates[k], bands[k].q);
}

void CPreFilters::setMix(float v) {
    mix = v;
    mixComplement = 1.0f - v;
}

void CPreFilters::retune(int sampleRate) {
    for (int k = 0; k < 2; ++k) {
        rates[k] = sampleRate;
        bands[k].f = CSvFilter::stableCoefficient(cutoffs[k], sampleRate, bands[k].q);
    }
}
