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
    for (std::int32_t i = 0; i < n; ++i) {
        float* const io = lr + 2 * i;
        const __m128 x = lanes::loadTwo(io);
        lanes::storeTwo(io, section.step(x));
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
