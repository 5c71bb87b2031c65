/*
 * Turns float audio into clipped 16-bit samples and keeps an instrument running when no sound
 * device opens. openDefault tries openDevice first and otherwise builds the silent clock, whose
 * constructor starts a worker thread. That thread zeroes the buffers, calls render, counts the
 * block and sleeps until the next deadline, until the destructor sets stop and joins it.
 */
#include "host/audio_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

std::int16_t toPcm16(float v) {
    // Negated because a comparison with NaN is false. The floor mirrors the ceiling, so -32768 is
    // never returned.
    if (!(v > -1.0f)) return -32767; // NaN too
    if (v >= 1.0f) return 32767;
    return std::int16_t(std::lround(v * 32767.0f));
}

void interleavePcm16(const std::vector<std::vector<float>>& channels, std::int32_t frames,
                     std::int16_t* out) {
    const std::size_t n = channels.size();
    for (std::size_t c = 0; c < n; ++c)
        for (std::int32_t i = 0; i < frames; ++i)
            out[std::size_t(i) * n + c] = toPcm16(channels[c][std::size_t(i)]);
}

std::unique_ptr<CAudioOutput> CAudioOutput::openDefault(int sampleRate, std::int32_t blockSize, int channels,
                                                        Render render) {
    // Copies render rather than moving it: the silent clock still needs it if this fails.
    if (auto device = openDevice(sampleRate, blockSize, channels, render)) return device;
    return std::make_unique<CSilentAudioClock>(sampleRate, blockSize, channels, std::move(render));
}

CSilentAudioClock::CSilentAudioClock(int sampleRate, std::int32_t blockSize, int channels, Render r)
    : rate(sampleRate), block(blockSize), render(std::move(r)),
      buffers(std::size_t(std::max(channels, 1)), std::vector<float>(std::size_t(blockSize))) {
    for (auto& b : buffers) outputs.push_back(b.data());
    worker = std::thread([this] { run(); });
}

CSilentAudioClock::~CSilentAudioClock() {
    stop.store(true);
    worker.join();
}

void CSilentAudioClock::run() {
    using Clock = std::chrono::steady_clock;
    // 512 frames at 44100 Hz give about 11.6 ms.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(block) / rate));
    auto due = Clock::now();
    while (!stop.load()) {
        for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
        render(outputs.data(), block);
        rendered.fetch_add(1, std::memory_order_relaxed);
        // Counting from the last deadline, not from now, keeps rendering time from adding up as
        // drift.
        due += period;
        // After a stall (a debugger, a slow machine) the clock starts again
        // from now instead of racing to catch up.
        if (Clock::now() > due + 10 * period) due = Clock::now();
        std::this_thread::sleep_until(due);
    }
}
