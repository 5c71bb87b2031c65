#pragma once

#include "modules/sv_filter.h"

#include <emmintrin.h>

#include <cstdint>

// SSE2 lanes for the block loops: left and right (and, where a stage has
// more independent parts, further filters) side by side in one register.
// Every operation is the single-precision operation the scalar code does,
// in the same order, so the results are the same bit for bit on every
// target; minimum and maximum take their operands in the order that keeps
// the scalar comparisons' NaN results.
// Lambdas in the block loops: the loop's registers must reach them inlined.
#if defined(__GNUC__)
#define VX_INLINE __attribute__((always_inline))
#else
#define VX_INLINE
#endif

namespace lanes {

using V = __m128;

inline V splat(float v) {
    return _mm_set1_ps(v);
}
inline V pair(float l, float r) {
    return _mm_setr_ps(l, r, 0.0f, 0.0f);
}
inline V quad(float a, float b, float c, float d) {
    return _mm_setr_ps(a, b, c, d);
}
inline float lane0(V v) {
    return _mm_cvtss_f32(v);
}
inline float lane1(V v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
}
inline float lane2(V v) {
    return _mm_cvtss_f32(_mm_movehl_ps(v, v));
}
inline float lane3(V v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3)));
}
// Two floats from / to memory of any alignment, in lanes 0 and 1 (the
// load clears lanes 2 and 3).
inline V loadTwo(const float* p) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
inline void storeTwo(float* p, V v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
}
inline V add(V a, V b) {
    return _mm_add_ps(a, b);
}
inline V sub(V a, V b) {
    return _mm_sub_ps(a, b);
}
inline V mul(V a, V b) {
    return _mm_mul_ps(a, b);
}
inline V div(V a, V b) {
    return _mm_div_ps(a, b);
}
// mask ? a : b
inline V select(V mask, V a, V b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
// std::clamp(v, -1, 1): NaN stays NaN.
inline V clampUnit(V v) {
    return _mm_max_ps(splat(-1.0f), _mm_min_ps(splat(1.0f), v));
}
// Lane masks: the lanes a filter's state uses.
constexpr int kPairLanes = 0x3;
constexpr int kAllLanes = 0xf;

// The filters' denormal guard: a band state strictly inside the floor is 0.
// The test is taken as a branch, which sound almost never takes, so that it
// stays off the filter's feedback path.
inline V flushBand(V band, int used) {
    const V floor = splat(CSvFilter::kDenormalFloor);
    const V inside =
        _mm_and_ps(_mm_cmplt_ps(band, floor), _mm_cmpgt_ps(band, _mm_sub_ps(_mm_setzero_ps(), floor)));
    if (_mm_movemask_ps(inside) & used) band = _mm_andnot_ps(inside, band);
    return band;
}
// 2t / (1 + t^2), as svSaturate.
inline V saturate(V t) {
    return div(mul(splat(2.0f), t), add(splat(1.0f), mul(t, t)));
}

// The state set of one filter element per lane.
struct SvState {
    V low, high, band;
};

// svFixedOrderStep on every lane.
inline void fixedOrderStep(V f, V q, V x, SvState& s, int used) {
    s.band = flushBand(s.band, used);
    s.low = add(s.low, mul(f, s.band));
    s.high = sub(sub(mul(q, x), s.low), mul(q, s.band));
    s.band = add(s.band, mul(f, s.high));
}

// CSvFilter::step on every lane for a type in 0..2; returns the output.
inline V typedStep(std::int32_t type, V f, V q, V x, SvState& s, int used) {
    s.band = flushBand(s.band, used);
    switch (type) {
    case CSvFilter::kLowPass:
        s.high = sub(sub(mul(q, x), s.low), mul(q, s.band));
        s.band = add(s.band, mul(f, s.high));
        s.low = add(s.low, mul(f, s.band));
        return s.low;
    case CSvFilter::kHighPass:
        s.band = add(s.band, mul(f, s.high));
        s.low = add(s.low, mul(f, s.band));
        s.high = sub(sub(mul(q, x), s.low), mul(q, s.band));
        return s.high;
    default:
        s.low = add(s.low, mul(f, s.band));
        s.high = sub(sub(mul(q, x), s.low), mul(q, s.band));
        s.band = add(s.band, mul(f, s.high));
        return s.band;
    }
}

} // namespace lanes
