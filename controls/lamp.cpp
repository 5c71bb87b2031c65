/*
 * Each value arriving at kShow lights or darkens the lamp, then travels on unchanged down link 1
 * and to the host.
 */
#include "controls/lamp.h"

void CLamp::initialise(int x, int y, int style, float matchValue, bool initiallyOn, CControlOwner* o,
                       std::int32_t parameterIndex) {
    lampStyle = style;
    match = matchValue;
    lit.store(initiallyOn, std::memory_order_relaxed);
    setOwner(o, parameterIndex);
    if (style == kBar)
        place(x, y, 11, 6);
    else
        place(x, y, 12, 12);
}

void CLamp::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.lampStyle, s.matchValue, s.initiallyOn, s.owner, s.parameter);
}

float CLamp::input(int n, float v) {
    if (n != kShow) return 0.0f;
    lit.store(v == match, std::memory_order_relaxed);
    invalidateNow();
    // Sent on a mismatch too: lamps further down must see the new value to go dark.
    send(1, v);
    reportToHost(v);
    return 0.0f;
}
