#pragma once

#include <atomic>

// Output peaks handed from the audio thread to the level meter, which reads
// and resets them at its own rate.
class CMeterFeed {
public:
    // [audio]
    void add(float l, float r) {
        if (l > peakLeft.load(std::memory_order_relaxed)) peakLeft.store(l, std::memory_order_relaxed);
        if (r > peakRight.load(std::memory_order_relaxed)) peakRight.store(r, std::memory_order_relaxed);
        count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    // [audio] The idle path: negative peaks become 0 and the count moves on.
    void idle() {
        if (peakLeft.load(std::memory_order_relaxed) < 0.0f) peakLeft.store(0.0f, std::memory_order_relaxed);
        if (peakRight.load(std::memory_order_relaxed) < 0.0f)
            peakRight.store(0.0f, std::memory_order_relaxed);
        count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    std::atomic<float> peakLeft{0.0f};
    std::atomic<float> peakRight{0.0f};
    // Written by the audio thread alone (a locked add per sample would stall
    // the chain); readers take differences instead of resetting it.
    std::atomic<int> count{0};
};
