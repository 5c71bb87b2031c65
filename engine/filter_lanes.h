#pragma once

#include "engine/engine_modules.h"
#include "modules/stereo_lanes.h"

#include <cstdint>

// The filter section of the chain for one sample pair in lanes 0 and 1:
// enveloped filters, LFO filter (in series or side by side), post filters
// and distortion, their state in registers from construction to store().
class CFilterLanes {
public:
    // [audio] Whether the lanes can run these settings: left and right of
    // each filter of the same type, and every type in range.
    static bool covers(const CEngineModules& m) {
        return sameValidType(m.envFilterLeft.type, m.envFilterRight.type) &&
               sameValidType(m.postFilterLeft.type, m.postFilterRight.type);
    }

    // [audio] Takes the state and the coefficients; the LFO filter's
    // oscillator moves n samples on first (only control ticks read it).
    CFilterLanes(CEngineModules& modules, bool seriesRouting, std::int32_t n)
        : m(modules), series(seriesRouting), envType(m.envFilterLeft.type), postType(m.postFilterLeft.type),
          lfoType(m.lfoFilter.filterType()) {
        using namespace lanes;
        CEnvFilter& el = m.envFilterLeft;
        CEnvFilter& er = m.envFilterRight;
        CPostFilter& pl = m.postFilterLeft;
        CPostFilter& pr = m.postFilterRight;
        CLfoFilter& lfo = m.lfoFilter;
        lfo.advancePhaseRun(n);
        envF = pair(el.f, er.f);
        envQ = pair(el.q, er.q);
        envDry = pair(el.dryFactor(), er.dryFactor());
        envWet = pair(el.wetFactor(), er.wetFactor());
        lfoF = splat(lfo.f);
        lfoQ = splat(lfo.q);
        lfoWet = splat(lfo.wetFactor());
        lfoDry = splat(lfo.dryFactor());
        postF = pair(pl.f, pr.f);
        postQ = pair(pl.q, pr.q);
        postDry = pair(pl.dryFactor(), pr.dryFactor());
        postWet = pair(pl.wetFactor(), pr.wetFactor());
        drive = pair(m.distortionLeft.driveValue(), m.distortionRight.driveValue());
        driveGain = add(splat(1.0f), drive);
        env = {pair(el.low, er.low), pair(el.high, er.high), pair(el.band, er.band)};
        post = {pair(pl.low, pr.low), pair(pl.high, pr.high), pair(pl.band, pr.band)};
        lf = {pair(lfo.lowLeft, lfo.lowRight), pair(lfo.highLeft, lfo.highRight),
              pair(lfo.bandLeft, lfo.bandRight)};
    }
    CFilterLanes(const CFilterLanes&) = delete;
    CFilterLanes& operator=(const CFilterLanes&) = delete;

    // [audio] One sample pair (lanes 0 and 1) of the synth channels' output.
    lanes::V step(lanes::V x) { return postStep(lfoStep(x, envStep(x))); }

    // [audio] The three stages of step, each on its own state: a caller may
    // run each ahead of the next, as long as every stage sees its samples in
    // order. The enveloped filters on x:
    lanes::V envStep(lanes::V x) {
        using namespace lanes;
        return add(mul(x, envDry), mul(typedStep(envType, envF, envQ, x, env, kPairLanes), envWet));
    }
    // The LFO filter, given x and the enveloped filters' e of the same sample.
    lanes::V lfoStep(lanes::V x, lanes::V e) {
        using namespace lanes;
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
        if (!series) y = mul(add(e, y), splat(0.5f));
        return y;
    }
    // The post filters and the distortion on the LFO stage's y.
    lanes::V postStep(lanes::V y) {
        using namespace lanes;
        V p = add(mul(typedStep(postType, postF, postQ, y, post, kPairLanes), postWet), mul(y, postDry));
        // Distortion: p (1 + k) / (k |p| + 1), |p| as the scalar code takes it.
        const V zero = _mm_setzero_ps();
        const V magnitude = select(_mm_cmplt_ps(p, zero), sub(zero, p), p);
        return div(mul(p, driveGain), add(mul(drive, magnitude), splat(1.0f)));
    }

    // [audio] The filter states back into the modules.
    void store() {
        using namespace lanes;
        storeState(env, m.envFilterLeft, m.envFilterRight);
        storeState(post, m.postFilterLeft, m.postFilterRight);
        CLfoFilter& lfo = m.lfoFilter;
        lfo.lowLeft = lane0(lf.low);
        lfo.lowRight = lane1(lf.low);
        lfo.highLeft = lane0(lf.high);
        lfo.highRight = lane1(lf.high);
        lfo.bandLeft = lane0(lf.band);
        lfo.bandRight = lane1(lf.band);
    }

private:
    static bool sameValidType(std::int32_t a, std::int32_t b) { return a == b && a >= 0 && a <= 2; }
    static void storeState(const lanes::SvState& s, CSvFilter& l, CSvFilter& r) {
        l.low = lanes::lane0(s.low);
        r.low = lanes::lane1(s.low);
        l.high = lanes::lane0(s.high);
        r.high = lanes::lane1(s.high);
        l.band = lanes::lane0(s.band);
        r.band = lanes::lane1(s.band);
    }

    CEngineModules& m;
    const bool series;
    const std::int32_t envType, postType, lfoType;
    lanes::V envF, envQ, envDry, envWet;
    lanes::V lfoF, lfoQ, lfoWet, lfoDry;
    lanes::V postF, postQ, postDry, postWet;
    lanes::V drive, driveGain;
    lanes::SvState env, post, lf;
};
