#pragma once

#include "modules/relaxed.h"
#include "modules/sv_filter.h"

// The two band-pass filters at the head of a synth channel, cross-faded by
// the mix ratio, limited and softly saturated.
class CPreFilters {
public:
    struct Band {
        CRelaxed<float> f;
        CRelaxed<float> q{0.5f};
        float low = 0.0f, high = 0.0f, band = 0.0f;
    };

    // [ui] Starting coefficients (500 Hz and 200 Hz) at the rate known now.
    explicit CPreFilters(int sampleRate);

    // [any] Filter k (0 or 1) to 4000 v + 20 Hz; returns that cutoff.
    float setFrequency(int k, float v, int sampleRate);
    // [any]
    void setResonance(int k, float v);
    // [ui] The same cutoffs at a new sample rate.
    void retune(int sampleRate);
    // [any] Share of filter 1.
    void setMix(float v);

    // [audio] The saturated, limited mix of both band-pass outputs, in -1..1.
    float process(float x);

    float cutoff(int k) const { return cutoffs[k]; }
    Band bands[2];
    CRelaxed<float> mix{0.5f};
    CRelaxed<float> mixComplement{0.5f};

private:
    CRelaxed<float> cutoffs[2] = {500.0f, 200.0f};
    // 0 until a frequency is set: the starting coefficients stand as built.
    CRelaxed<int> rates[2] = {0, 0};
};

inline float CPreFilters::process(float x) {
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
