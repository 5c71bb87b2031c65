#pragma once

#include "base/engine_values.h"
#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "modules/relaxed.h"
#include "modules/sv_filter.h"

#include <cstdint>

// The post filter's type, the one discrete setting a pattern keeps.
struct CPostFilterSnapshot : CSnapshot {
    float type = 0.0f;
};

// A resonant filter whose cutoff follows the curve drawn over the loop.
class CPostFilter : public CSvFilter, public CListener, public CLinkSet, public CStoredItem {
public:
    enum Input { kCutoff = 1, kResonance = 2, kType = 3, kCutoffReport = 4, kMix = 5 };
    static constexpr std::int32_t kRecordSize = 4;

    explicit CPostFilter(const CEngineValues* values);
    CPostFilter(const CPostFilter&) = delete;
    CPostFilter& operator=(const CPostFilter&) = delete;

    // [any]
    float input(int n, float v) override;

    // [audio]
    float process(float x) {
        float y;
        if (!step(x, y)) return 0.0f;
        return y * float(wet) + x * float(dry);
    }
    float cutoff() const { return cutoffHz; }
    // [audio] The factors process mixes the filtered and the dry sample with.
    float dryFactor() const { return dry; }
    float wetFactor() const { return wet; }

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
    const CEngineValues* values;
    CRelaxed<float> mix{1.0f};
    CRelaxed<float> dry{0.0f};
    // mix x (1.05 - q + 0.5) x 1.6, kept up to date with mix and q.
    CRelaxed<float> wet{CSvFilter::wetGain(1.0f, 0.575f)};
    CRelaxed<float> cutoffHz{0.0f};
    CSnapshotSlot<CPostFilterSnapshot> snapshot{CSnapshotSlot<CPostFilterSnapshot>::kFresh};
};
