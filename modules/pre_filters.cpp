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
    if (rates[k] > 0) bands[k].f = CSvFilter::stableCoefficient(cutoffs[k], rates[k], bands[k].q);
}

void CPreFilters::setMix(float v) {
    mix = v;
    mixComplement = 1.0f - v;
}

float CPreFilters::process(float x) {
    Band& a = bands[0];
    Band& b = bands[1];
    svFixedOrderStep(a.f, a.q, x, a.low, a.high, a.band);
    svFixedOrderStep(b.f, b.q, x, b.low, b.high, b.band);
    float h = float(mix) * a.band + float(mixComplement) * b.band;
    if (h > 1.0f) h = 1.0f;
    if (h < -1.0f) h = -1.0f;
    // NaN from a damaged input would otherwise run on through the rings.
    if (!(h == h)) h = 0.0f;
    return 2.0f * h / (h * h + 1.0f);
}

void CPreFilters::retune(int sampleRate) {
    for (int k = 0; k < 2; ++k) {
        rates[k] = sampleRate;
        bands[k].f = CSvFilter::stableCoefficient(cutoffs[k], sampleRate, bands[k].q);
    }
}
