#pragma once

#include "controls/roles/listener.h"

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
// thread arms, unlinks and appends. The links live in two banks: the audio
// side reads the published one and marks it as read; an edit copies it into
// the other bank, changes that and publishes it, first waiting (on the
// user-interface thread) until the audio side has left the bank it is about
// to overwrite. A learn that happens on the audio thread is posted and
// served from there until the user-interface side folds it into a bank at
// its next call. The audio thread never waits, locks or allocates, and no
// controller message is dropped.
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
    struct Bank {
        std::array<Node, kCapacity> nodes{};
        int count = 0;
    };
    // What a learn on the audio thread did to the published bank: the
    // controller now goes to target (nullptr when the list was full), and
    // the first link of skipped no longer answers its old controller.
    struct Learned {
        CListener* target = nullptr;
        int input = 0;
        int controller = 0;
        CListener* skipped = nullptr;
    };

    // [audio]
    const Bank& enterRead() const;
    void leaveRead() const { reading.store(-1, std::memory_order_release); }
    // [ui] The bank an edit may write, holding a copy of the published one
    // with any posted learn folded in; publish makes it the read one.
    Bank& beginEdit() const;
    void publish() const;
    // [ui] A learn posted by the audio side goes into a published bank.
    void foldPostedLearn() const;
    static void relearn(Bank& b, CListener* target, int input, int controller);
    static void removeAt(Bank& b, int i);
    static bool pushBack(Bank& b, CListener* listener, int input, int controller);

    mutable Bank banks[2];
    mutable std::atomic<int> active{0};
    mutable std::atomic<int> reading{-1};
    // Posted by the audio thread, folded in by the user-interface thread.
    mutable Learned learned;
    mutable std::atomic<bool> learnPosted{false};
    mutable bool folding = false;
    std::atomic<bool> isArmed{false};
    CListener* learnTarget = nullptr;
    int learnInput = kLearnInput;
};
