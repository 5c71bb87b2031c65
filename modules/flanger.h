#pragma once

#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "modules/relaxed.h"

#include <array>
#include <cstdint>

// A feedback comb filter whose delay a half-sine oscillator sweeps. The two
// channels get slightly different rate and depth factors for a wider image.
class CFlanger : public CListener, public CLinkSet {
public:
    enum Input { kSpeed = 1, kDepth = 2, kMix = 3 };
    static constexpr std::int32_t kLineSize = 10000;
    static constexpr float kLeftFactor = 1.05f;
    static constexpr float kRightFactor = 0.95f;

    CFlanger();

    // [ui] Wiring: the channel's stereo spread factors.
    void setFactors(float rate, float depth);

    // [any]
    float input(int n, float v) override;

    // [audio]
    float process(float x) {
        float p = phase + float(increment);
        if (p >= float(kLineSize)) p -= float(kLineSize);
        phase = p;
        std::int32_t delay = std::int32_t(sweep[std::size_t(p)] * float(depth) + 1.0f);
        if (delay >= kLineSize) delay = kLineSize - 1;
        currentDelay = delay;
        const std::int32_t w = writePosition;
        writePosition = w + 1 == kLineSize ? 0 : w + 1;
        readBeforeThat = readPrevious;
        readPrevious = read;
        read = w - delay < 0 ? w - delay + kLineSize : w - delay;
        const float fb = feedback;
        const float y = (x + fb * (line[std::size_t(read)] + line[std::size_t(readPrevious)] +
                                   line[std::size_t(readBeforeThat)])) *
                        float(inverseDivisor);
        line[std::size_t(w)] = y;
        return y;
    }

    // [audio] process on n interleaved pairs in place, left through `left`,
    // right through `right`, in one loop so that the two combs overlap.
    static void processPair(CFlanger& left, CFlanger& right, float* lr, std::int32_t n);

    // [audio]
    std::int32_t delaySamples() const { return currentDelay; }
    float phaseValue() const { return phase; }

    // [any] The sweep shape shared by every flanger: a half sine from 1 to 201.
    static const float* sweepTable();

private:
    std::array<float, kLineSize> line{};
    std::int32_t writePosition = 0;
    std::int32_t read = 0;
    std::int32_t readPrevious = 0;
    std::int32_t readBeforeThat = 0;
    float phase = 0.0f;
    CRelaxed<float> increment{0.0f};
    const float* sweep;
    std::int32_t currentDelay = 0;
    CRelaxed<float> feedback{0.0f};
    CRelaxed<float> divisor{1.0f};
    // 1 / divisor: the comb's recursion carries no division.
    CRelaxed<float> inverseDivisor{1.0f};
    CRelaxed<float> depth{0.0f};
    CRelaxed<float> rateFactor{1.0f};
    CRelaxed<float> depthFactor{1.0f};
};
