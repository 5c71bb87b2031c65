#pragma once

#include "base/random.h"

#include <array>
#include <cstdint>

// The randomize button's draws: one generator value per flagged item, in a
// fixed order, scaled so that every choice of a selector is as likely as
// the others. What a value reaches is the caller's (the engine's) business.
class CRandomizer {
public:
    static constexpr int kItems = 55;
    using Flags = std::array<bool, kItems>;
    // Items that take no draw: the curve editor and the sequencer make their
    // own random curve and sequence when they receive 0.
    static constexpr int kCurveItem = 53;
    static constexpr int kSequenceItem = 54;
    static constexpr std::array<int, 49> kOrder = {
        0,  2,  3,  4,  35, 6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 24, 31, 26,
        27, 28, 29, 30, 32, 37, 38, 39, 40, 41, 42, 43, 44, 5,  34, 23, 10, 33, 36, 53, 54, 45, 46, 49};

    // [any] Bypass, the master volumes, Pattern, Sample and 52.
    static bool neverRandomized(int index);
    // [any] The value item index takes for the draw r (0..32767).
    static float scaled(int index, int r);

    // [ui] Calls apply(index, value) for every flagged item in draw order.
    template <class Apply> static void run(const Flags& flags, CRandom& random, Apply&& apply) {
        for (const int index : kOrder) {
            if (!flags[std::size_t(index)] || neverRandomized(index)) continue;
            if (index == kCurveItem || index == kSequenceItem) {
                apply(index, 0.0f);
                continue;
            }
            apply(index, scaled(index, random.next()));
        }
    }
};
