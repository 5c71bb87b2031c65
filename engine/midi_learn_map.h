#pragma once

#include "ui/roles/listener.h"

#include <array>
#include <atomic>
#include <cstdint>

// One link from a MIDI controller to an input of a control.
struct CLearnLink {
    CListener* listener = nullptr;
    int input = 0;
    int controller = 0;
};

// The controller links of MIDI learn, in the order they were made. One
// controller drives the first control linked to it.
//
// The audio thread walks the links (controller) while the user-interface
// thread arms, unlinks and appends. The links sit in a fixed array guarded
// by a flag that the user-interface side spins on for the few instructions
// an edit takes and that the audio side only tries: a controller message
// that meets an edit in progress is dropped (the next one gets through),
// so the audio thread never waits and never allocates.
class CMidiLearnMap {
public:
    static constexpr int kCapacity = 512;
    static constexpr int kLearnInput = 1;
    static constexpr int kControllers = 128;
    // 1/127: a controller value reaches its control as a 0..1 value.
    static constexpr float kValueScale = 0.007874016f;

    CMidiLearnMap() = default;
    CMidiLearnMap(const CMidiLearnMap&) = delete;
    CMidiLearnMap& operator=(const CMidiLearnMap&) = delete;

    // [ui] The next controller message links its number to input of listener.
    void arm(CListener* listener, int input);
    // [ui] Removes every link of listener; its learned controller becomes -1.
    void unlink(CListener* listener);
    // [ui] Adds a link at the end, leaving other links of the controller in
    // place. A link equal to one already held, or one beyond the capacity,
    // is not added (false); a number outside 0..127 never matches and is
    // not added either.
    bool append(CListener* listener, int input, int controller);
    // [audio] Controller c moved to v (0..127).
    void controller(int c, int v);

    // [any]
    bool armed() const { return isArmed.load(std::memory_order_acquire); }
    // [ui] For tests and the state walk: the links in order.
    int linkCount() const;
    CLearnLink link(int i) const;

private:
    struct Node {
        CListener* listener;
        std::uint8_t input;
        std::uint8_t controller;
    };

    void lock() const;
    bool tryLock() const { return !busy.test_and_set(std::memory_order_acquire); }
    void unlock() const { busy.clear(std::memory_order_release); }
    void removeAt(int i);
    bool pushBack(CListener* listener, int input, int controller);

    mutable std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::array<Node, kCapacity> nodes{};
    int count = 0;
    std::atomic<bool> isArmed{false};
    CListener* learnTarget = nullptr;
    int learnInput = kLearnInput;
};
