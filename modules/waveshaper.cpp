#include "modules/waveshaper.h"

CWaveshaper::CWaveshaper() : table(new std::atomic<float>[kTableSize]) {
    for (int i = 0; i < kTableSize; ++i) table[std::size_t(i)].store(0.0f, std::memory_order_relaxed);
    for (int s = 0; s <= kKnots; ++s) buildSegment(s);
}

float CWaveshaper::input(int n, float v) {
    if (n < kWavetable1 || n > kWavetable5) return 0.0f;
    // Pattern walks apply the same value again and again; the table already
    // holds it (it is built whole at construction).
    if (knots[std::size_t(n - 1)].exchange(v, std::memory_order_relaxed) == v) return 0.0f;
    buildSegment(n - 1);
    buildSegment(n);
    return 0.0f;
}

// Segment s runs from knot s (1.0 before the first) to knot s + 1 (0 after
// the last); every write is mirrored so that the curve stays odd.
void CWaveshaper::buildSegment(int s) {
    const int a = s == 0 ? 0 : kKnotIndex[std::size_t(s - 1)];
    const int b = s == kKnots ? kCentre : kKnotIndex[std::size_t(s)];
    const float from = s == 0 ? 1.0f : knot(s - 1);
    const float to = s == kKnots ? 0.0f : knot(s);
    double g = double(from * 0.99f);
    const double step = (double(to * 0.99f) - g) / double(b - a);
    for (int i = a; i < b; ++i) {
        g += step;
        table[std::size_t(i)].store(float(g), std::memory_order_relaxed);
        table[std::size_t(kTableSize - 1 - i)].store(float(-g), std::memory_order_relaxed);
    }
}
