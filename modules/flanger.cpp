#include "modules/flanger.h"

#include <cmath>

const float* CFlanger::sweepTable() {
    static const std::array<float, kLineSize> table = [] {
        std::array<float, kLineSize> t{};
        for (int i = 0; i < kLineSize; ++i)
            t[std::size_t(i)] = float(200.0 * std::sin(double(i) * 0.0001 * 3.14159) + 1.0);
        return t;
    }();
    return table.data();
}

CFlanger::CFlanger() : sweep(sweepTable()) {}

void CFlanger::processRun(float* x, std::int32_t stride, std::int32_t n) {
    if (n <= 0) return;
    const float inc = increment;
    const float d = depth;
    const float fb = feedback;
    const float inv = inverseDivisor;
    float p = phase;
    std::int32_t w = writePosition;
    std::int32_t r0 = read, r1 = readPrevious, r2 = readBeforeThat;
    std::int32_t delay = currentDelay;
    float* const buf = line.data();
    for (std::int32_t i = 0; i < n; ++i) {
        p = p + inc;
        if (p >= float(kLineSize)) p -= float(kLineSize);
        delay = std::int32_t(sweep[std::size_t(p)] * d + 1.0f);
        if (delay >= kLineSize) delay = kLineSize - 1;
        r2 = r1;
        r1 = r0;
        r0 = w - delay < 0 ? w - delay + kLineSize : w - delay;
        float& v = x[std::size_t(i * stride)];
        const float y = (v + fb * (buf[r0] + buf[r1] + buf[r2])) * inv;
        buf[w] = y;
        v = y;
        w = w + 1 == kLineSize ? 0 : w + 1;
    }
    phase = p;
    writePosition = w;
    read = r0;
    readPrevious = r1;
    readBeforeThat = r2;
    currentDelay = delay;
}

void CFlanger::setFactors(float rate, float depthScale) {
    rateFactor = rate;
    depthFactor = depthScale;
}

float CFlanger::input(int n, float v) {
    switch (n) {
    case kSpeed:
        // Held to the knob's range so the phase never leaves the table.
        increment = clampUnitValue(v) * float(rateFactor) * 2.0f;
        break;
    case kDepth:
        depth = clampUnitValue(v) * float(depthFactor);
        break;
    case kMix:
        feedback = 0.3f * clampUnitValue(v);
        divisor = float(feedback) + 1.0f;
        inverseDivisor = 1.0f / float(divisor);
        break;
    default:
        return 0.0f;
    }
    send(n, v);
    return 0.0f;
}
