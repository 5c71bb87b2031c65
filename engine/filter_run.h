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

private:
    // The pipeline's buffer: a run between control ticks fits in one.
    static constexpr std::int32_t kChunk = 258;
    // One sample at a time through the modules' own steps, for the rare
    // settings the lane loop does not cover (channels of different types,
    // a damaged type).
    static void processBySample(CEngineModules& m, bool series, float* lr, std::int32_t n);
};
