#include "controls/knob.h"

void CKnob::initialise(int x, int y, float defaultValue, int steps, CListener* linkListener, int linkInput,
                       CControlOwner* o, std::int32_t parameterIndex) {
    notify(linkListener, linkInput, defaultValue);
    defaultVal = defaultValue;
    stepCount = steps < 0 ? 0 : steps;
    out.connect(linkListener, linkInput);
    setOwner(o, parameterIndex);
    place(x + 1, y, 29, 30);
    set(defaultValue);
}

void CKnob::initialise(const CControlSetup& s) {
    initialise(s.x, s.y, s.defaultValue, s.steps, s.target, s.input, s.owner, s.parameter);
}

int CKnob::setFrame(float v) {
    return truncLimited(v * 100.0f, 0, kFrames - 1);
}

int CKnob::dragFrame(float v) {
    return truncLimited(v * 99.0f, 0, kFrames - 1);
}

void CKnob::showFrame(int f) {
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
        if (!(v > 0.0f)) {
            v = 0.0f;
        } else {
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
    const float v = dragValue(startValue, pressY - y, stepCount);
    store(v);
    frameShown.store(dragFrame(v), std::memory_order_relaxed);
    requestRedraw();
    out.send(v);
    reportToHost(v);
}

void CKnob::valueShown() {
    showFrame(setFrame(current()));
}

void CKnob::readValue(float v) {
    const float clamped = clampUnit(v);
    store(clamped);
    frameShown.store(dragFrame(clamped), std::memory_order_relaxed);
    out.send(clamped);
}
