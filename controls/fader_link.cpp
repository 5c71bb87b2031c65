/*
 * Keeps the distance between two faders by moving one as far as the other moved. Each fader's
 * value arrives at input(), and follow() compares it with the last value remembered for that side.
 */
#include "controls/fader_link.h"

#include <algorithm>

void CFaderLink::bind(CContinuousControl* left, CContinuousControl* right,
                      const std::atomic<float>* linkSwitchValue) {
    linkSwitch.store(linkSwitchValue, std::memory_order_relaxed);
    leftFader = left;
    rightFader = right;
    if (left) lastLeft.store(left->get(), std::memory_order_relaxed);
    if (right) lastRight.store(right->get(), std::memory_order_relaxed);
}

float CFaderLink::input(int n, float v) {
    switch (n) {
    case kLinked:
        linked.store(v != 0.0f, std::memory_order_relaxed);
        break;
    case kLeft:
        follow(leftFader, rightFader, lastLeft, lastRight, v);
        break;
    case kRight:
        follow(rightFader, leftFader, lastRight, lastLeft, v);
        break;
    default:
        break;
    }
    return 0.0f;
}

void CFaderLink::follow(CContinuousControl* moved, CContinuousControl* other, std::atomic<float>& lastMoved,
                        std::atomic<float>& lastOther, float v) {
    const float before = lastMoved.load(std::memory_order_relaxed);
    // The moved fader must store its value before sending it, since its own value decides here
    // whether it moved.
    if (isLinked() && moved != nullptr && other != nullptr && moved->get() != before) {
        const float next = std::clamp(lastOther.load(std::memory_order_relaxed) + (v - before), 0.0f, 1.0f);
        // Remembered before the call, because the follower's value comes back through input() and
        // must match.
        lastOther.store(next, std::memory_order_relaxed);
        other->setAsGesture(next);
    }
    // Also kept while unlinked, so linking later causes no jump.
    lastMoved.store(v, std::memory_order_relaxed);
}
