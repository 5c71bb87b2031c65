#pragma once

#include "base/relaxed.h"

// Guards against values from outside the 0..1 range of a control (NaN too)
// where the value goes on to index a table or a line.
inline float clampUnitValue(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}
