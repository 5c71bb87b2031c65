#pragma once

#include <atomic>

// Values every module of one instance reads. They belong to the instance,
// not to the process, so that instances at different rates never meet.
struct CEngineValues {
    static constexpr int kDefaultSampleRate = 44100;

    // [any] Samples per second, the host's rate truncated.
    std::atomic<int> sampleRate{kDefaultSampleRate};
    // [ui] True while a state blob is written or read.
    std::atomic<bool> stateOperation{false};
    // [audio] The host's output latency in samples.
    std::atomic<int> outputLatency{0};

    int rate() const { return sampleRate.load(std::memory_order_relaxed); }
};

// Entry i = 2^(i/12), i = 0..127; the same for every instance.
const float* semitoneTable();
