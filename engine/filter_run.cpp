#include "engine/filter_run.h"

#include "engine/engine_modules.h"
#include "modules/stereo_lanes.h"

#include <algorithm>

namespace {

using namespace lanes;

inline bool sameValidType(std::int32_t a, std::int32_t b) {
    return a == b && a >= 0 && a <= 2;
}

inline SvState statePair(const CSvFilter& l, const CSvFilter& r) {
    return {pair(l.low, r.low), pair(l.high, r.high), pair(l.band, r.band)};
}

inline void storePair(const SvState& s, CSvFilter& l, CSvFilter& r) {
    l.low = lane0(s.low);
    r.low = lane1(s.low);
    l.high = lane0(s.high);
    r.high = lane1(s.high);
    l.band = lane0(s.band);
    r.band = lane1(s.band);
}

inline V loadPair(const float* p) {
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
}

inline void storePair(float* p, V v) {
    _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(v));
}

} // namespace

void CFilterRun::process(CEngineModules& m, bool series, float* lr, std::int32_t n) {
    if (n <= 0) return;
    CEnvFilter& el = m.envFilterLeft;
    CEnvFilter& er = m.envFilterRight;
    CPostFilter& pl = m.postFilterLeft;
    CPostFilter& pr = m.postFilterRight;
    CLfoFilter& lfo = m.lfoFilter;
    const std::int32_t envType = el.type;
    const std::int32_t postType = pl.type;
    if (!sameValidType(envType, er.type) || !sameValidType(postType, pr.type)) {
        processBySample(m, series, lr, n);
        return;
    }
    // The oscillator is read only at control ticks; its steps can go first.
    lfo.advancePhaseRun(n);

    const V envF = pair(el.f, er.f), envQ = pair(el.q, er.q);
    const V envDry = pair(el.dryFactor(), er.dryFactor()), envWet = pair(el.wetFactor(), er.wetFactor());
    const V lfoF = splat(lfo.f), lfoQ = splat(lfo.q);
    const V lfoWet = splat(lfo.wetFactor()), lfoDry = splat(lfo.dryFactor());
    const std::int32_t lfoType = lfo.filterType();
    const V postF = pair(pl.f, pr.f), postQ = pair(pl.q, pr.q);
    const V postDry = pair(pl.dryFactor(), pr.dryFactor()), postWet = pair(pl.wetFactor(), pr.wetFactor());
    const V drive = pair(m.distortionLeft.driveValue(), m.distortionRight.driveValue());
    const V driveGain = add(splat(1.0f), drive);
    const V half = splat(0.5f);
    const V zero = _mm_setzero_ps();

    SvState env = statePair(el, er);
    SvState post = statePair(pl, pr);
    SvState lf{pair(lfo.lowLeft, lfo.lowRight), pair(lfo.highLeft, lfo.highRight),
               pair(lfo.bandLeft, lfo.bandRight)};

    for (std::int32_t i = 0; i < n; ++i) {
        float* const io = lr + 2 * i;
        const V x = loadPair(io);
        const V e = add(mul(x, envDry), mul(typedStep(envType, envF, envQ, x, env, kPairLanes), envWet));
        const V lfoIn = series ? e : x;
        fixedOrderStep(lfoF, lfoQ, lfoIn, lf, kPairLanes);
        V y;
        switch (lfoType) {
        case CStereoSvFilter::kLowPass:
            y = lf.low;
            break;
        case CStereoSvFilter::kBandPass:
            y = lf.band;
            break;
        case CStereoSvFilter::kHighPass:
            y = lf.high;
            break;
        default:
            y = lfoIn;
            break;
        }
        y = clampUnit(add(mul(lfoWet, y), mul(lfoDry, lfoIn)));
        if (!series) y = mul(add(e, y), half);
        V p = add(mul(typedStep(postType, postF, postQ, y, post, kPairLanes), postWet), mul(y, postDry));
        // Distortion: p (1 + k) / (k |p| + 1), |p| as the scalar code takes it.
        const V negative = _mm_cmplt_ps(p, zero);
        const V magnitude = select(negative, sub(zero, p), p);
        p = div(mul(p, driveGain), add(mul(drive, magnitude), splat(1.0f)));
        storePair(io, p);
    }

    storePair(env, el, er);
    storePair(post, pl, pr);
    lfo.lowLeft = lane0(lf.low);
    lfo.lowRight = lane1(lf.low);
    lfo.highLeft = lane0(lf.high);
    lfo.highRight = lane1(lf.high);
    lfo.bandLeft = lane0(lf.band);
    lfo.bandRight = lane1(lf.band);
}

void CFilterRun::processBySample(CEngineModules& m, bool series, float* lr, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        float& l = lr[2 * i];
        float& r = lr[2 * i + 1];
        if (series) {
            l = m.envFilterLeft.process(l);
            r = m.envFilterRight.process(r);
            m.lfoFilter.process(l, r);
            l = std::clamp(l, -1.0f, 1.0f);
            r = std::clamp(r, -1.0f, 1.0f);
        } else {
            const float el = m.envFilterLeft.process(l);
            const float er = m.envFilterRight.process(r);
            m.lfoFilter.process(l, r);
            l = (el + std::clamp(l, -1.0f, 1.0f)) * 0.5f;
            r = (er + std::clamp(r, -1.0f, 1.0f)) * 0.5f;
        }
        l = m.postFilterLeft.process(l);
        r = m.postFilterRight.process(r);
        l = m.distortionLeft.process(l);
        r = m.distortionRight.process(r);
    }
}
