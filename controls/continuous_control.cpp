/*
 * Moves a control's value between direct input, user gestures, recalled patterns and saved
 * records. A recall through apply either jumps to the stored value or sets up a morph, which
 * morphStep advances by a fixed increment and morphEnd finishes; both do nothing unless a morph is
 * running. A saved record is the value followed by the learned controller number, and reading must
 * keep that order.
 */
#include "controls/continuous_control.h"

#include <algorithm>
#include <cmath>

CContinuousControl::CContinuousControl() = default;

float CContinuousControl::input(int n, float v) {
    if (n == kSet) set(v);
    return 0.0f;
}

void CContinuousControl::setAsGesture(float v) {
    set(v);
    if (!inert()) reportToHost(current());
}

void CContinuousControl::apply(CSnapshot* s) {
    // The item adopts s whatever it does with the value; the store frees the
    // previous one.
    const CControlSnapshot& own = snapshot.adopt(s, CControlSnapshot(defaultVal));
    if (inert()) return;
    const float goal = own.value;
    if (morphEnabled) {
        const std::int32_t given = morphSteps;
        // A step count of zero or less becomes one, which avoids a division by zero; from 0.2 to
        // 0.8 in 6 steps the increment is 0.1.
        const int steps = given > 0 ? given : 1;
        target.store(goal, std::memory_order_relaxed);
        increment.store((goal - current()) / float(steps), std::memory_order_relaxed);
        morphing.store(true, std::memory_order_relaxed);
    } else {
        // Ends a morph still running, whose next step would otherwise move the value off goal.
        morphing.store(false, std::memory_order_relaxed);
        store(goal);
    }
    out.send(current());
    valueShown();
}

CSnapshot* CContinuousControl::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CContinuousControl::capture() {
    CControlSnapshot* own = &snapshot.current();
    // Mid-morph the target is stored, not the passing value, so a captured pattern holds where the
    // control is heading.
    own->value = isMorphing() ? morphTarget() : current();
    return own;
}

void CContinuousControl::release(CSnapshot* s) {
    snapshot.release(s);
}

void CContinuousControl::morphStep() {
    if (!isMorphing()) return;
    store(clampUnit(current() + increment.load(std::memory_order_relaxed)));
    out.send(current());
    valueShown();
}

void CContinuousControl::morphEnd() {
    if (!isMorphing()) return;
    // Lands on the exact target, since summed increments can drift by float rounding.
    store(morphTarget());
    out.send(current());
    valueShown();
    morphing.store(false, std::memory_order_relaxed);
}

void CContinuousControl::writeRecord(CRecordWriter& w) {
    w.f32(current());
    w.i32(learnedController.load(std::memory_order_relaxed));
}

void CContinuousControl::writeRecordOf(const CSnapshot* s, CRecordWriter& w) {
    // An inert control keeps its value whatever it is given.
    const CControlSnapshot* own = snapshot.as(s);
    w.f32(inert() ? current() : own ? own->value : defaultVal);
    w.i32(learnedController.load(std::memory_order_relaxed));
}

void CContinuousControl::readRecord(CRecordReader& in) {
    const float v = in.f32();
    const std::int32_t c = in.i32();
    // A damaged state must not put a value that is not a number into a module.
    readValue(std::isfinite(v) ? v : defaultVal);
    relearn(*this, c);
}

bool CContinuousControl::wheel(int notches, bool fine) {
    if (dragging || notches == 0 || inert()) return false;
    const float from = current();
    const float to = wheelTarget(from, notches, fine);
    if (!(to != from) || !std::isfinite(to)) return false;
    dragTo(to);
    return true;
}

float CContinuousControl::wheelTarget(float from, int notches, bool fine) const {
    return wheelValue(from, notches, fine ? kFineWheelDivisions : kWheelDivisions);
}

float CContinuousControl::wheelValue(float from, int notches, int divisions) {
    if (!std::isfinite(from) || divisions <= 0 || notches == 0) return from;
    double at = double(from) * divisions;
    const double nearest = std::round(at);
    // 0.3f times 100 comes out slightly above 30 and snaps to 30, so one notch up gives 0.31.
    if (std::fabs(at - nearest) < 1e-3) at = nearest;
    const double to = std::clamp((at + notches) / divisions, 0.0, 1.0);
    // Clamping can reverse a move that starts outside 0..1: 1.2 turned up would fall to 1.0, so
    // from is returned.
    if ((notches > 0 && !(to > double(from))) || (notches < 0 && !(to < double(from)))) return from;
    return float(to);
}
