#pragma once

#include "modules/relaxed.h"

#include <cstdint>

// The filter element of every filter module: a two-integrator
// state-variable filter. Owners set f and q; the element never calls sin.
class CSvFilter {
public:
    enum Type : std::int32_t { kLowPass = 0, kHighPass = 1, kBandPass = 2 };
    static constexpr double kPi = 3.141592654;
    // Below this the band state is set to 0 so the filter never runs on denormals.
    static constexpr float kDenormalFloor = 1e-8f;

    CSvFilter(float f0, float q0, std::int32_t type0) : f(f0), q(q0), type(type0) {}

    // [any] 2 sin(pi fc / fs).
    static float coefficient(float fc, int fs);
    // [any] Damping from a resonance value 0..1: 1.05 at 0, 0.10 at 1.
    static float damping(float resonance);
    // [any] Resonance-compensated wet gain.
    static float wetGain(float mix, float q);
    // [any] The largest f at which the element with damping q still decays;
    // above it (low sample rates, top cutoffs) the states would grow without
    // bound, so owners hold f below it.
    static float stableLimit(float q);
    // [any] coefficient(fc, fs), held below stableLimit(q).
    static float stableCoefficient(float fc, int fs, float q);

    // [audio] One sample in the order the type asks for; false, with no state
    // change, for a type outside 0..2 (the owner then outputs 0).
    bool step(float x, float& y);

    CRelaxed<float> f;
    CRelaxed<float> q;
    float low = 0.0f;
    float high = 0.0f;
    float band = 0.0f;
    CRelaxed<std::int32_t> type;
};

// The fixed update order of the stereo filter and the pre filters on one
// channel's states.
inline void svFixedOrderStep(float f, float q, float x, float& low, float& high, float& band) {
    if (band < CSvFilter::kDenormalFloor && band > -CSvFilter::kDenormalFloor) band = 0.0f;
    low = low + f * band;
    high = q * x - low - q * band;
    band = band + f * high;
}

inline bool CSvFilter::step(float x, float& y) {
    if (band < kDenormalFloor && band > -kDenormalFloor) band = 0.0f;
    const float fc = f;
    const float d = q;
    switch (std::int32_t(type)) {
    case kLowPass:
        high = d * x - low - d * band;
        band = band + fc * high;
        low = low + fc * band;
        y = low;
        return true;
    case kHighPass:
        band = band + fc * high;
        low = low + fc * band;
        high = d * x - low - d * band;
        y = high;
        return true;
    case kBandPass:
        low = low + fc * band;
        high = d * x - low - d * band;
        band = band + fc * high;
        y = band;
        return true;
    default:
        y = 0.0f;
        return false;
    }
}
