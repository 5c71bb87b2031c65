#pragma once

#include <atomic>

// Twenty numbered inputs through which other objects push a float. Classes
// name their inputs in an enumeration (kDecay = 2, ...) and switch on them.
class CListener {
public:
    static constexpr int kFirstInput = 1;
    static constexpr int kLastInput = 20;

    virtual ~CListener() = default;
    // [any] Input n (1..20) receives v; the default ignores it.
    virtual float input(int n, float v) {
        (void)n;
        (void)v;
        return 0.0f;
    }

    // MIDI controller linked to this listener, -1 when none.
    std::atomic<int> learnedController{-1};
};

// Calls input n of the listener; nothing happens for a null listener or a
// number outside 1..20.
inline float notify(CListener* listener, int n, float value) {
    if (listener == nullptr || n < CListener::kFirstInput || n > CListener::kLastInput) return 0.0f;
    return listener->input(n, value);
}
