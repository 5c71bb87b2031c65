#pragma once

#include <cstdint>

struct CEngineModules;

// The filter section of the chain on a run of samples: enveloped filters,
// LFO filter (in series or side by side), post filters and distortion.
class CFilterRun {
public:
    // [audio] n interleaved (left, right) pairs of the synth channels' output,
    // in place.
    static void process(CEngineModules& m, bool series, float* lr, std::int32_t n);
    // [audio] process with the enveloped filters' feed (CEnvFilter::feedPair
    // on the n dry pairs) in the same loop: the feed's running sums wait on
    // nothing of the filters, so they fill the filters' idle slots.
    static void processFeeding(CEngineModules& m, bool series, float* lr, const float* dry, std::int32_t n);

    // The pipeline's buffer: a run between control ticks fits in one.
    static constexpr std::int32_t kChunk = 258;

private:
    // One sample at a time through the modules' own steps, for the rare
    // settings the lane loop does not cover (channels of different types,
    // a damaged type).
    static void processBySample(CEngineModules& m, bool series, float* lr, std::int32_t n);
};
