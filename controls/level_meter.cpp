#include "controls/level_meter.h"

#include <cmath>

float CLevelMeter::levelOf(float peak) {
    // A negative peak has no logarithm; it shows as an empty bar.
    if (peak <= 0.0f) return 0.0f;
    return std::log2(1000.0f * peak) / 10.0f;
}

bool CLevelMeter::convert() {
    // The feed's count only grows; the feeds since the last conversion are
    // the difference (wrapping is harmless in unsigned arithmetic).
    const int now = source.count.load(std::memory_order_relaxed);
    const unsigned fed = unsigned(now) - unsigned(lastCount);
    if (fed <= unsigned(kMinimumFeeds)) return false;
    lastCount = now;
    const float peakLeft = source.peakLeft.load(std::memory_order_relaxed);
    const float peakRight = source.peakRight.load(std::memory_order_relaxed);
    shownLeft = levelOf(peakLeft);
    shownRight = levelOf(peakRight);
    // A feed between the read and this store is lost: only the display shows it.
    source.peakLeft.store(peakLeft * 0.25f, std::memory_order_relaxed);
    source.peakRight.store(peakRight * 0.25f, std::memory_order_relaxed);
    return true;
}
