/*
 * Runs a comb filter whose delay swings along a shared half-sine table, with one object per stereo
 * channel. Inputs turn knob values into increment, depth and feedback, and processPair copies
 * these once at its start, so a change made during a run is heard from the next one. The loop
 * works on local copies of both channels' state, which must be stored back for the next run to
 * continue.
 */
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

namespace {

// One flanger's per-sample state, held in registers for a run.
struct Comb {
    float* line;
    const float* sweep;
    float inc, depth, feedback, inverse;
    float phase;
    std::int32_t write, read0, read1, read2, delay;

    float step(float x) {
        float p = phase + inc;
        if (p >= float(CFlanger::kLineSize)) p -= float(CFlanger::kLineSize);
        phase = p;
        // With a depth of zero or more, the added 1 keeps the delay at one sample or longer, so
        // the slot about to be written is not read. At the table's peak of 201 and a depth of 1.05
        // the delay is 212.
        delay = std::int32_t(sweep[std::size_t(p)] * depth + 1.0f);
        if (delay >= CFlanger::kLineSize) delay = CFlanger::kLineSize - 1;
        const std::int32_t w = write;
        write = w + 1 == CFlanger::kLineSize ? 0 : w + 1;
        read2 = read1;
        read1 = read0;
        read0 = w - delay < 0 ? w - delay + CFlanger::kLineSize : w - delay;
        // The three taps are this sample's read position and the two before it. At the top
        // feedback of 0.3 the loop gain is 3 x 0.3 / 1.3, about 0.69, so echoes die away.
        const float y = (x + feedback * (line[read0] + line[read1] + line[read2])) * inverse;
        line[w] = y;
        return y;
    }
};

} // namespace

void CFlanger::processPair(CFlanger& left, CFlanger& right, float* lr, std::int32_t n) {
    if (n <= 0) return;
    auto comb = [](CFlanger& f) {
        return Comb{f.line.data(), f.sweep,          f.increment,      f.depth,
                    f.feedback,    f.inverseDivisor, f.phase,          f.writePosition,
                    f.read,        f.readPrevious,   f.readBeforeThat, f.currentDelay};
    };
    Comb l = comb(left), r = comb(right);
    for (std::int32_t i = 0; i < n; ++i) {
        lr[2 * i] = l.step(lr[2 * i]);
        lr[2 * i + 1] = r.step(lr[2 * i + 1]);
    }
    auto store = [](CFlanger& f, const Comb& c) {
        f.phase = c.phase;
        f.writePosition = c.write;
        f.read = c.read0;
        f.readPrevious = c.read1;
        f.readBeforeThat = c.read2;
        f.currentDelay = c.delay;
    };
    store(left, l);
    store(right, r);
}

// Only stores the factors; they reach increment and depth with the next kSpeed and kDepth inputs.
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
