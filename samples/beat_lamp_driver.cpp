/*
 * Keeps a beat count from one input and turns each position fraction into a beat of the bar, sent
 * on only when it changes.
 */
#include "samples/beat_lamp_driver.h"

#include <cmath>

float CBeatLampDriver::input(int n, float v) {
    if (n == kBeatsInRun) {
        const double b = std::isfinite(v) ? std::trunc(double(v)) : 0.0;
        beatCount.store(b > 2147483647.0    ? 2147483647
                        : b < -2147483647.0 ? -2147483647
                                            : std::int32_t(b),
                        std::memory_order_relaxed);
        send(1, v);
    } else if (n == kPosition) {
        const double x = double(beats()) * double(v);
        if (!std::isfinite(x)) return 0.0f;
        // The C remainder keeps the sign of a negative position.
        const std::int32_t b = std::int32_t(std::fmod(std::trunc(x), double(kBeatsPerBar)));
        if (b != last) {
            last = b;
            send(2, float(b));
            lamp = true;
        }
    }
    return 0.0f;
}
