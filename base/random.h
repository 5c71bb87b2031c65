#pragma once

#include <atomic>
#include <cstdint>

// The engine's pseudo-random generator: integers 0..32767 in the classic
// linear congruential sequence, one generator per instance. Both threads
// draw from it; the state is atomic so that neither sees a torn value.
class CRandom {
public:
    static constexpr int kMax = 32767;

    void seed(std::uint32_t s) { state.store(s, std::memory_order_relaxed); }
    // [any]
    int next() {
        std::uint32_t s = state.load(std::memory_order_relaxed);
        std::uint32_t n;
        do {
            n = s * 214013u + 2531011u;
        } while (!state.compare_exchange_weak(s, n, std::memory_order_relaxed));
        return int((n >> 16) & 0x7fffu);
    }

private:
    std::atomic<std::uint32_t> state{1};
};
