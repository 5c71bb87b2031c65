/*
 * Fills the table once, on the first call, and hands every caller the same static storage.
 */
#include "base/engine_values.h"

#include <array>
#include <cmath>

const float* semitoneTable() {
    static const std::array<float, 128> table = [] {
        std::array<float, 128> t{};
        const float twelfth = 1.0f / 12.0f;
        for (int i = 0; i < 128; ++i) t[i] = float(std::exp2(double(float(i) * twelfth)));
        return t;
    }();
    return table.data();
}
