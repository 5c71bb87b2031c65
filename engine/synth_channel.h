#pragma once

#include "base/engine_values.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "modules/pre_filters.h"
#include "modules/relaxed.h"
#include "modules/waveshaper.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One channel of the voice: pre filters, soft saturation and the waveshaper,
// then three comb resonators in series tuned to the sequencer's note.
class CSynthChannel : public CListener, public CLinkSet {
public:
    enum Input {
        kNote = 1,
        kDecay = 2,
        kDetune = 3,
        kGlide = 4,
        kPreFrequency1 = 5,
        kPreFrequency2 = 6,
        kMix = 7,
        kPassOn = 8,
        kPreMixRatio = 11,
        kPreResonance1 = 15,
        kPreResonance2 = 16,
        kPreCutoff1 = 17,
        kPreCutoff2 = 20,
    };
    enum Ring { kRingA = 0, kRingB = 1, kRingC = 2 };
    // Room for the lowest note at 192 kHz with full detune (about 96250).
    static constexpr std::int32_t kRingCapacity = 100000;
    static constexpr int kHighestNote = 127;
    static constexpr float kRingLimit = 0.9999f;

    explicit CSynthChannel(const CEngineValues* values);
    CSynthChannel(const CSynthChannel&) = delete;
    CSynthChannel& operator=(const CSynthChannel&) = delete;

    // [ui] Wiring: the shared waveshaper table and the channel's tuning divisors.
    void wire(const CWaveshaper* table, std::int32_t divisor1, std::int32_t divisor2);
    // [ui] After a sample-rate change: pre filters and ring lengths follow it.
    void rateChanged();

    // [any]
    float input(int n, float v) override;

    // [audio] Once per control tick, after the note: glide, then ring lengths.
    void controlUpdate();
    // [audio] One sample of the channel's gated loop signal.
    float step(float x);
    // [audio] step on n interleaved (left, right) pairs in place, left
    // through `left` and right through `right`, both channels side by side.
    static void processPair(CSynthChannel& left, CSynthChannel& right, float* lr, std::int32_t n);

    // [any] Ring length N (the ring holds N + 1 samples).
    std::int32_t ringLength(int ring) const { return lengths[ring]; }
    // [audio] The value last written to ring A.
    float lastRingA() const { return lastA; }
    float pitchRatio() const { return pitch; }
    float targetRatio() const { return target; }
    float feedback() const { return feedbackC; }
    float decayK() const { return decay; }
    CPreFilters& preFilters() { return pre; }

private:
    void computeLengths();
    void applyLengths();
    void takeLengths() {
        if (lengthsChanged.load(std::memory_order_relaxed) &&
            lengthsChanged.exchange(false, std::memory_order_acquire))
            applyLengths();
    }

    struct RingLine {
        std::unique_ptr<float[]> data;
        std::int32_t end = 1;
        std::int32_t write = 0;
        std::int32_t read = 1;
        // [audio] The write slot takes the oldest sample, read moves on.
        void advance() {
            write = read;
            if (++read > end) read = 0;
        }
    };

    const CEngineValues* values;
    const CWaveshaper* shaper = nullptr;
    RingLine rings[3];
    CRelaxed<std::int32_t> lengths[3] = {1, 1, 1};
    // Raised after the lengths are written, taken by the audio thread.
    std::atomic<bool> lengthsChanged{true};
    float lastA = 0.0f;
    CRelaxed<float> pitch{1.0f};
    CRelaxed<float> glideStart{1.0f};
    CRelaxed<float> target{1.0f};
    float accumulator = 0.0f;
    CRelaxed<float> glideRate{1.0f};
    CRelaxed<float> detune{0.0f};
    CRelaxed<std::int32_t> divisor1{200};
    CRelaxed<std::int32_t> divisor2{600};
    CRelaxed<float> decay{0.0f};
    CRelaxed<float> onePlusK{1.0f};
    // 1 / (1 + k): rings B and C scale by it every sample.
    CRelaxed<float> inverseOnePlusK{1.0f};
    CRelaxed<float> feedbackC{0.8f};
    CRelaxed<float> mix{1.0f};
    CRelaxed<float> dry{0.0f};
    CPreFilters pre;
};

// The soft saturation 2t / (1 + t^2), which maps -1..1 onto itself.
inline float svSaturate(float t) {
    return 2.0f * t / (1.0f + t * t);
}

inline float CSynthChannel::step(float x) {
    takeLengths();
    RingLine& ra = rings[kRingA];
    RingLine& rb = rings[kRingB];
    RingLine& rc = rings[kRingC];
    ra.advance();
    rb.advance();
    rc.advance();

    const float s = pre.process(x);
    const float drySide = shaper->lookup(s) * float(dry);

    const float c = feedbackC;
    float a = c * ra.data[std::size_t(ra.read)] + (1.0f - c) * s;
    if (a > kRingLimit || a < -kRingLimit) a = lastA;
    ra.data[std::size_t(ra.write)] = a;
    lastA = a;

    const float k = decay;
    const float inv = inverseOnePlusK;
    const float b = svSaturate((a + k * rb.data[std::size_t(rb.read)]) * inv);
    rb.data[std::size_t(rb.write)] = b;

    const float r = (b + k * rc.data[std::size_t(rc.read)]) * inv;
    rc.data[std::size_t(rc.write)] = r;

    return shaper->lookup(svSaturate(r)) * float(mix) + drySide;
}
