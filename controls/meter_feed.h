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
    // [audio] add for n pairs, the peaks folded in registers and stored once.
    void addRun(const float* l, const float* r, int n) {
        if (n <= 0) return;
        const float startLeft = peakLeft.load(std::memory_order_relaxed);
        const float startRight = peakRight.load(std::memory_order_relaxed);
        float pl = startLeft, pr = startRight;
        bool left = false, right = false;
        for (int i = 0; i < n; ++i) {
            if (l[i] > pl) {
                pl = l[i];
                left = true;
            }
            if (r[i] > pr) {
                pr = r[i];
                right = true;
            }
        }
        if (left) peakLeft.store(pl, std::memory_order_relaxed);
        if (right) peakRight.store(pr, std::memory_order_relaxed);
        count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    }
    // [audio] addRun for a caller that has folded the run's peaks itself
    // (the largest values, or the start values where none was larger).
    void addFolded(float foldedLeft, float foldedRight, int n) {
        if (foldedLeft > peakLeft.load(std::memory_order_relaxed))
            peakLeft.store(foldedLeft, std::memory_order_relaxed);
        if (foldedRight > peakRight.load(std::memory_order_relaxed))
            peakRight.store(foldedRight, std::memory_order_relaxed);
        count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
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
