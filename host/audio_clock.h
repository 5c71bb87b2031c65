#pragma once

#include "host/audio_output.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The audio side of `vornix-host edit` when no sound device can be used: a
// thread that asks for one block after another at the pace of real time
// and lets the samples go, so the instrument runs (meters, cursors,
// sequencer) as in a host that plays.
class CSilentAudioClock : public CAudioOutput {
public:
    // [ui] Starts the thread; blocks of blockSize frames at sampleRate.
    CSilentAudioClock(int sampleRate, std::int32_t blockSize, int channels, Render render);
    // [ui] Stops the thread after its current block.
    ~CSilentAudioClock() override;
    CSilentAudioClock(const CSilentAudioClock&) = delete;
    CSilentAudioClock& operator=(const CSilentAudioClock&) = delete;

    std::uint64_t blocks() const override { return rendered.load(std::memory_order_relaxed); }
    std::string description() const override { return "a silent real-time clock (no sound device)"; }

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
