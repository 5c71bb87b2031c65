/*
 * Turns a raw generator draw into an item's value and tells which items must be left alone.
 * CRandomizer::run asks neverRandomized before drawing, so an excluded item uses up no generator
 * value.
 */
#include "patterns/randomizer.h"

#include <algorithm>

bool CRandomizer::neverRandomized(int index) {
    return index == 1 || index == 47 || index == 48 || index == 50 || index == 51 || index == 52 ||
           index < 0 || index >= kItems;
}

float CRandomizer::scaled(int index, int r) {
    const float unit = float(r) / float(CRandom::kMax);
    switch (index) {
    case 0:
    case 29:
    case 33:
    case 44:
        return unit <= 0.5f ? 1.0f : 0.0f;
    case 24: // four envelope profiles
        // Clamping gives the top choice its full share: with kMax 32767, every r from 24576 up
        // yields 1.0, a quarter of the draws.
        return std::min(1.0f, float(r) * (4.0f / 3.0f) / float(CRandom::kMax));
    case 25: // three filter types
    case 32:
    case 36:
        return std::min(1.0f, float(r) * 1.5f / float(CRandom::kMax));
    case 30: // five oscillators
        return std::min(1.0f, float(r) * 1.25f / float(CRandom::kMax));
    default:
        return unit;
    }
}
