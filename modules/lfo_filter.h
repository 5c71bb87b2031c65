#pragma once

#include "base/engine_values.h"
#include "base/random.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "modules/relaxed.h"
#include "modules/stereo_sv_filter.h"

#include <atomic>
#include <cstdint>

// The discrete settings of the LFO filter a pattern keeps.
struct CLfoFilterSnapshot : CSnapshot {
    bool sync = true;
    std::int32_t oscillator = 0;
    std::int32_t type = CStereoSvFilter::kLowPass;
};

// A stereo resonant filter swept by a tempo-locked oscillator, re-aligned to
// the loop when the loop starts again.
class CLfoFilter : public CStereoSvFilter, public CListener, public CLinkSet, public CStoredItem {
public:
    enum Input {
        kSpeed = 1,
        kRange = 2,
        kOffset = 3,
        kMix = 4,
        kOscillator = 5,
        kResonance = 6,
        kLoopPosition = 7,
        kSync = 8,
        kTempo = 9,
        kFilterType = 10,
    };
    enum Oscillator : std::int32_t { kSine = 0, kSquare = 1, kSawtooth = 2, kTriangle = 3, kRandom = 4 };
    static constexpr int kTableSize = 10000;
    static constexpr std::int32_t kRecordSize = 9;
    // Until the first tempo arrives; a retime before it must not divide by 0.
    static constexpr float kStartTempo = 120.0f;

    CLfoFilter(const CEngineValues* values, CRandom* random);
    CLfoFilter(const CLfoFilter&) = delete;
    CLfoFilter& operator=(const CLfoFilter&) = delete;

    // [any]
    float input(int n, float v) override;
    // [ui] After a sample-rate change the rate is worked out again.
    void rateChanged() { retimePending.store(true, std::memory_order_release); }

    // [audio] Every control tick, right after the loop position.
    void controlUpdate();
    // [audio] Both samples in place.
    void process(float& l, float& r) {
        advancePhase();
        const float inL = l, inR = r;
        step(l, r, type);
        const float w = wet, d = dry;
        l = w * l + d * inL;
        r = w * r + d * inR;
    }
    // [audio] Only the oscillator's step, for paths that skip the filters.
    void advancePhase() {
        if (retimePending.load(std::memory_order_relaxed)) retime();
        phase += increment;
        if (phase >= float(kTableSize)) {
            cycleBase += kTableSize;
            phase -= float(kTableSize);
        }
    }
    // [audio] n steps of advancePhase.
    void advancePhaseRun(std::int32_t n) {
        if (retimePending.load(std::memory_order_relaxed)) retime();
        float p = phase;
        std::int64_t base = cycleBase;
        const float inc = increment;
        for (std::int32_t i = 0; i < n; ++i) {
            p += inc;
            if (p >= float(kTableSize)) {
                base += kTableSize;
                p -= float(kTableSize);
            }
        }
        phase = p;
        cycleBase = base;
    }
    // [audio] The factors process mixes the filtered and the dry samples with.
    float wetFactor() const { return wet; }
    float dryFactor() const { return dry; }
    // [audio] Carries out a retime asked for by an input.
    void retime();

    // [any] Tables of the four drawn shapes.
    static const float* table(int oscillator);

    float phaseValue() const { return phase; }
    float phaseIncrement() const { return increment; }
    float speedValue() const { return speed; }
    float tempoValue() const { return tempo; }
    float heldRandom() const { return held; }
    float cutoff() const { return cutoffHz; }
    std::int32_t oscillator() const { return osc; }
    std::int32_t filterType() const { return type; }
    bool syncOn() const { return sync; }

    // CStoredItem
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    std::int32_t recordSize() override { return kRecordSize; }
    void writeRecord(CRecordWriter& out) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;

private:
    void alignToLoop(float p);
    void applySelectors(std::int32_t oscillatorValue, bool syncValue, std::int32_t typeValue);

    const CEngineValues* values;
    CRandom* random;
    float held = 0.0f;
    CRelaxed<std::int32_t> osc{kSine};
    float increment = 1.0f;
    float phase = 0.0f;
    CRelaxed<std::int32_t> tableIndex{kSine};
    CRelaxed<float> mix{0.0f};
    CRelaxed<float> dry{1.0f};
    CRelaxed<float> wet{0.0f};
    CRelaxed<float> range{0.0f};
    CRelaxed<float> offset{100.0f};
    CRelaxed<bool> sync{true};
    CRelaxed<float> speed{1.0f};
    float lastPosition = 2.0f;
    CRelaxed<float> tempo{kStartTempo};
    std::int32_t loopCounter = 0;
    float lastPhase = 0.0f;
    std::int32_t drift = 0;
    CRelaxed<std::int32_t> type{kLowPass};
    // Samples since the last reset, in whole cycles x 10000; 64 bits so that
    // hours without a loop restart cannot overflow it.
    std::int64_t cycleBase = 0;
    CRelaxed<float> cutoffHz{0.0f};
    std::atomic<bool> retimePending{false};
    CSnapshotSlot<CLfoFilterSnapshot> snapshot{CSnapshotSlot<CLfoFilterSnapshot>::kFresh};
};
