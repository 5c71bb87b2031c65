#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// The audio side of `vornix-host edit` when no sound device is used: a
// thread that asks for one block after another at the pace of real time
// and lets the samples go, so the instrument runs (meters, cursors,
// sequencer) as in a host that plays.
class CSilentAudioClock {
public:
    using Render = std::function<void(float** outputs, std::int32_t frames)>;

    // [ui] Starts the thread; blocks of blockSize frames at sampleRate.
    CSilentAudioClock(int sampleRate, std::int32_t blockSize, int channels, Render render);
    // [ui] Stops the thread after its current block.
    ~CSilentAudioClock();
    CSilentAudioClock(const CSilentAudioClock&) = delete;
    CSilentAudioClock& operator=(const CSilentAudioClock&) = delete;

    // [any] Blocks rendered so far.
    std::uint64_t blocks() const { return rendered.load(std::memory_order_relaxed); }

private:
    void run();

    int rate;
    std::int32_t block;
    Render render;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> rendered{0};
    std::thread worker;
};
