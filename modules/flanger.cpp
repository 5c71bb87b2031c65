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
