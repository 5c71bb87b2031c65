#include "modules/distortion.h"

float CDistortion::input(int n, float v) {
    if (n != kGain) return 0.0f;
    // Held inside the knob's range: at 1/0.99 the drive would divide by 0.
    const float x = 0.99f * clampUnitValue(v);
    drive = 2.0f * x / (1.0f - x);
    send(kGain, v);
    return 0.0f;
}
