#include "engine/filter_run.h"

#include "engine/engine_modules.h"
#include "engine/filter_lanes.h"

#include <algorithm>

void CFilterRun::process(CEngineModules& m, bool series, float* lr, std::int32_t n) {
    if (n <= 0) return;
    if (!CFilterLanes::covers(m)) {
        processBySample(m, series, lr, n);
        return;
    }
    CFilterLanes section(m, series, n);
    // Each stage runs kSkew samples ahead of the next, through small
    // buffers, so that the three filters' feedback paths overlap instead
    // of waiting for one another; a longer lead only adds to the ramps at
    // the run's ends.
    constexpr std::int32_t kSkew = 4;
    alignas(16) float envOut[2 * kChunk];
    for (std::int32_t start = 0; start < n; start += kChunk) {
        float* const io = lr + 2 * start;
        const std::int32_t count = std::min(kChunk, n - start);
        auto env = [&](std::int32_t k) VX_INLINE {
            lanes::storeTwo(envOut + 2 * k, section.envStep(lanes::loadTwo(io + 2 * k)));
        };
        // The LFO stage writes y over x, which no later stage reads.
        auto lfo = [&](std::int32_t k) VX_INLINE {
            lanes::storeTwo(io + 2 * k,
                            section.lfoStep(lanes::loadTwo(io + 2 * k), lanes::loadTwo(envOut + 2 * k)));
        };
        auto post = [&](std::int32_t k) VX_INLINE {
            lanes::storeTwo(io + 2 * k, section.postStep(lanes::loadTwo(io + 2 * k)));
        };
        std::int32_t envAt = 0, lfoAt = 0, postAt = 0;
        for (; envAt < std::min(count, 2 * kSkew); ++envAt) env(envAt);
        for (; lfoAt < std::min(count, kSkew); ++lfoAt) lfo(lfoAt);
        for (; envAt < count; ++envAt, ++lfoAt, ++postAt) {
            env(envAt);
            lfo(lfoAt);
            post(postAt);
        }
        for (; lfoAt < count; ++lfoAt) lfo(lfoAt);
        for (; postAt < count; ++postAt) post(postAt);
    }
    section.store();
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
