/*
 * Holds a knob's value together with the picture frame that shows it. Drags are measured from the
 * press point by dragValue(), wheel notches on a stepped knob go through detentValue(), and other
 * callers use set(). Whatever the route, the value is stored before it is sent over the link.
 */
#include "controls/knob.h"

#include <algorithm>
#include <cmath>

void CKnob::initialise(int x, int y, float defaultValue, int steps, CListener* linkListener, int linkInput,
                       CControlOwner* o, std::int32_t parameterIndex) {
    notify(linkListener, linkInput, defaultValue);
    defaultVal = defaultValue;
    stepCount = steps < 0 ? 0 : steps;
    // Must come before set() below, which does nothing while the link has no target.
    out.connect(linkListener, linkInput);
    setOwner(o, parameterIndex);
    place(x + 1, y, 29, 30);
    set(defaultValue);
}

void CKnob::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.defaultValue, s.steps, s.target, s.input, s.owner, s.parameter);
}

// The factor differs from dragFrame's: before the limits, 0.5 gives 50 here and 49 there.
int CKnob::setFrame(float v) {
    return truncLimited(v * 100.0f, 0, kFrames - 1);
}

int CKnob::dragFrame(float v) {
    return truncLimited(v * 99.0f, 0, kFrames - 1);
}

void CKnob::showFrame(int f) {
    // The exchange compares and stores in one atomic step, so an unchanged frame asks for no
    // redraw.
    if (frameShown.exchange(f, std::memory_order_relaxed) != f) requestRedraw();
}

void CKnob::set(float v) {
    if (out.target == nullptr) return;
    store(v);
    showFrame(setFrame(v));
    out.send(v);
}

float CKnob::dragValue(float start, int up, int steps) {
    float v = start + float(up) * kDragRate;
    // Snapping never goes past 1, so the search below is short.
    if (v > 1.0f) v = 1.0f;
    if (steps != 0) {
        // Written as a negation so that NaN also ends up as 0.
        if (!(v > 0.0f)) {
            v = 0.0f;
        } else {
            // Snaps upwards: with 5 steps the spacing is 0.25, so 0.3 becomes 0.5.
            const float s = steps > 1 ? 1.0f / float(steps - 1) : 1.0f;
            float q = 0.0f;
            while (q < v) q += s;
            v = q;
        }
    }
    return clampUnit(v);
}

void CKnob::leftButtonDown(int x, int y) {
    dragging = true;
    pressX = x;
    pressY = y;
    startValue = current();
}

void CKnob::mouseMove(int, int y) {
    if (!dragging) return;
    // Measured from the press, not from the last move, so rounding does not build up during a
    // drag.
    dragTo(dragValue(startValue, pressY - y, stepCount));
}

void CKnob::dragTo(float v) {
    store(v);
    frameShown.store(dragFrame(v), std::memory_order_relaxed);
    requestRedraw();
    out.send(v);
    reportToHost(v);
}

float CKnob::wheelTarget(float from, int notches, bool fine) const {
    if (stepCount != 0) return detentValue(from, notches, stepCount);
    return CContinuousControl::wheelTarget(from, notches, fine);
}

float CKnob::detentValue(float from, int notches, int steps) {
    if (!std::isfinite(from) || notches == 0) return from;
    // One detent more than the drag's steps name would lie above 1.
    const int last = steps > 1 ? steps - 1 : 1;
    const double at = std::clamp(double(from), 0.0, 1.0) * last;
    const double nearest = std::round(at);
    // From between two detents, the first notch goes to the next one that way.
    const double base = std::fabs(at - nearest) < 1e-3 ? nearest
                        : notches > 0                  ? std::floor(at)
                                                       : std::ceil(at);
    // With 5 steps, 0.3 lies at 1.2: one notch up gives detent 2 (0.5), one down gives detent 1
    // (0.25). Clamping in double keeps a large notch count from overflowing the int.
    const int target = int(std::clamp(base + double(notches), 0.0, double(last)));
    const float s = 1.0f / float(last);
    // Added up as in dragValue() instead of multiplied, so wheel and drag reach exactly the same
    // floats.
    float q = 0.0f;
    for (int i = 0; i < target; ++i) q += s;
    return clampUnit(q);
}

void CKnob::valueShown() {
    showFrame(setFrame(current()));
}

void CKnob::readValue(float v) {
    // A stored value may lie outside 0..1. Unlike set(), this keeps the value even when the link
    // has no target.
    const float clamped = clampUnit(v);
    store(clamped);
    frameShown.store(dragFrame(clamped), std::memory_order_relaxed);
    out.send(clamped);
}
