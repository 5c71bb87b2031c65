#pragma once

#include "base/engine_values.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "modules/relaxed.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Two delay lines whose echoes of the mono sum alternate right and left; the
// time is a length in bars at the playback tempo. It also hands every tempo
// it receives on to the LFO filter (link 1).
class CPingPongDelay : public CListener, public CLinkSet {
public:
    enum Input { kTempo = 1, kFeedback = 2, kMix = 3, kTime = 4, kSync = 5 };
    static constexpr float kMinTempo = 50.0f;
    static constexpr float kMaxTempo = 300.0f;
    static constexpr float kLongestTime = 2.2f;

    explicit CPingPongDelay(const CEngineValues* values);
    CPingPongDelay(const CPingPongDelay&) = delete;
    CPingPongDelay& operator=(const CPingPongDelay&) = delete;

    // [ui] Sizes both lines for the longest time at the slowest tempo at the
    // instance's current rate; never while a block runs.
    void rateChanged();

    // [any]
    float input(int n, float v) override;

    // [audio] The pair in place.
    void process(float& l, float& r) {
        if (pendingLength.load(std::memory_order_relaxed) >= 0) applyLength();
        float* a = left.data();
        float* b = right.data();
        rightWrite = rightRead;
        ++rightRead;
        leftWrite = leftRead;
        ++leftRead;
        if (leftRead >= length) {
            leftRead = 0;
            rightRead = 0;
        }
        const float m = mix;
        a[leftWrite] = (float(feedback) * b[rightRead] + l + r) * float(inverseDivisor);
        b[rightWrite] = a[leftRead];
        r = (1.0f - m) * r + m * a[leftRead];
        l = (1.0f - m) * l + m * b[rightRead];
    }

    // [audio] process on n interleaved pairs in place.
    void processRun(float* lr, std::int32_t n);

    // [any] Samples in use in each line, as last worked out.
    std::int32_t lengthSamples() const { return requestedLength.load(std::memory_order_relaxed); }
    // [any] Samples each line can hold at the current rate.
    std::int32_t capacity() const { return lineCapacity; }
    float timeBars() const { return time; }
    float tempoValue() const { return tempo; }
    bool syncOn() const { return sync; }

    // [any] Samples in `bars` bars of four beats at `tempo` and `rate`.
    static std::int32_t samplesFor(int rate, float bars, float tempo);

private:
    void resize();
    void applyLength();
    float timeFor(float v) const;

    const CEngineValues* values;
    std::vector<float> left;
    std::vector<float> right;
    std::int32_t leftWrite = 0, rightWrite = 0, leftRead = 0, rightRead = 0;
    std::int32_t length = 0;
    std::int32_t lineCapacity = 0;
    // Worked out by the inputs; the audio thread clears the lines and takes it.
    std::atomic<std::int32_t> requestedLength{0};
    std::atomic<std::int32_t> pendingLength{-1};
    CRelaxed<float> time{1.0f};
    CRelaxed<float> feedback{0.0f};
    CRelaxed<float> divisor{2.01f};
    CRelaxed<float> inverseDivisor{1.0f / 2.01f};
    CRelaxed<float> mix{0.0f};
    CRelaxed<float> tempo{120.0f};
    CRelaxed<bool> sync{true};
    CRelaxed<float> timeValue{0.45f};
};
