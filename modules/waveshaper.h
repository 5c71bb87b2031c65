#pragma once

#include "controls/roles/listener.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The odd-symmetric, piecewise-linear transfer curve the synth channels read
// twice per sample; five inner knots come from the "Wavetable" faders.
class CWaveshaper : public CListener {
public:
    enum Input { kWavetable1 = 1, kWavetable2 = 2, kWavetable3 = 3, kWavetable4 = 4, kWavetable5 = 5 };
    static constexpr int kTableSize = 65535;
    static constexpr int kCentre = 32767;
    static constexpr int kKnots = 5;
    static constexpr std::array<std::int32_t, kKnots> kKnotIndex = {26214, 27524, 28835, 30146, 31456};

    CWaveshaper();
    CWaveshaper(const CWaveshaper&) = delete;
    CWaveshaper& operator=(const CWaveshaper&) = delete;

    // [any] Input k stores knot value k and rebuilds the two segments at it
    // when the value changed.
    float input(int n, float v) override;

    // [audio] The curve at t (-1..1); values outside are held at the ends.
    float lookup(float t) const {
        float i = (t + 1.0f) * float(kCentre);
        if (!(i > 0.0f)) i = 0.0f;
        if (i > float(kTableSize - 1)) i = float(kTableSize - 1);
        return table[std::size_t(i)].load(std::memory_order_relaxed);
    }
    // [any]
    float entry(int i) const { return table[std::size_t(i)].load(std::memory_order_relaxed); }
    float knot(int k) const { return knots[std::size_t(k)].load(std::memory_order_relaxed); }

private:
    void buildSegment(int s);

    // Rebuilt while the audio thread reads it: a sample may see a segment
    // half done, whose values lie between the old and the new curve.
    std::unique_ptr<std::atomic<float>[]> table;
    std::array<std::atomic<float>, kKnots> knots{};
};
