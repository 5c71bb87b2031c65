#pragma once

#include <algorithm>
#include <cstdint>

// A selector input of count positions: v >= 0 picks trunc((count - 1) v); a
// press (v < 0) steps on from now, wrapping to the first.
inline std::int32_t selectorIndex(float v, std::int32_t now, std::int32_t count) {
    if (v < 0.0f) return now + 1 >= count || now < 0 ? 0 : now + 1;
    return std::int32_t(float(count - 1) * std::min(v, 1.0f));
}
