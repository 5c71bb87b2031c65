#pragma once

#include "base/engine_values.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "modules/relaxed.h"
#include "modules/sv_filter.h"

#include <array>
#include <cstdint>

// The discrete settings of the enveloped filter a pattern keeps.
struct CEnvFilterSnapshot : CSnapshot {
    std::int32_t type = CSvFilter::kLowPass;
    std::int32_t profile = 0;
};

// A resonant filter whose cutoff follows the loudness of its channel's loop,
// through one of four profiles.
class CEnvFilter : public CSvFilter, public CListener, public CLinkSet, public CStoredItem {
public:
    enum Input {
        kGrain = 1,
        kResonance = 2,
        kFilterType = 3,
        kRange = 4,
        kOffset = 5,
        kProfile = 6,
        kSustain = 7,
        kHold = 8,
        kMix = 9,
    };
    enum Profile : std::int32_t { kProfileA = 0, kProfileB = 1, kProfileC = 2, kProfileD = 3 };
    static constexpr std::int32_t kRingSize = 8000;
    static constexpr std::int32_t kRecordSize = 8;

    explicit CEnvFilter(const CEngineValues* values);
    CEnvFilter(const CEnvFilter&) = delete;
    CEnvFilter& operator=(const CEnvFilter&) = delete;

    // [any]
    float input(int n, float v) override;

    // [audio] One magnitude of the channel's dry loop into the envelope.
    void feed(float x);
    // [audio] n interleaved pairs of feed, left into `left`, right into
    // `right`, in one loop so that the two running sums overlap.
    static void feedPair(CEnvFilter& left, CEnvFilter& right, const float* lr, std::int32_t n);
    // [audio] Every control tick: the cutoff from the envelope level.
    void controlUpdate();
    // [audio] The filtered sample mixed with the dry one.
    float process(float x) {
        float y;
        if (!step(x, y)) return 0.0f;
        return x * float(dryPart) + y * float(wetPart);
    }

    // [audio] The envelope level, sum / N.
    float level() const { return sum / float(window); }
    std::int32_t windowLength() const { return window; }
    std::int32_t profile() const { return profileIndex; }
    float cutoff() const { return cutoffHz; }
    // [audio] The factors process mixes the dry and the filtered sample with.
    float dryFactor() const { return dryPart; }
    float wetFactor() const { return wetPart; }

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
    void applyGrain();
    void reportSelectors();

    const CEngineValues* values;
    std::array<float, kRingSize> ring{};
    std::int32_t ringEnd = kRingSize - 1;
    std::int32_t writePosition = 0;
    float sum = 0.0f;
    std::int32_t window = kRingSize;
    // A new window asked for by input 1; the audio thread spreads the sum.
    std::atomic<std::int32_t> pendingWindow{-1};
    CRelaxed<float> range{0.0f};
    CRelaxed<float> offset{0.0f};
    CRelaxed<std::int32_t> profileIndex{kProfileA};
    float previousLevel = 0.0f;
    CRelaxed<float> sustain{1.0f};
    CRelaxed<std::int32_t> holdLength{0};
    std::int32_t holdCounter = 0;
    CRelaxed<float> mix{1.0f};
    CRelaxed<float> dryPart{0.0f};
    CRelaxed<float> wetPart{0.0f};
    CRelaxed<float> cutoffHz{0.0f};
    CSnapshotSlot<CEnvFilterSnapshot> snapshot{CSnapshotSlot<CEnvFilterSnapshot>::kFresh};
};
