/*
 * Keeps an ordered list of controller links and sends each incoming controller value to the first
 * link that matches, or, when armed, uses the message to make a link. Every reader and writer of
 * the list holds the busy flag; removeAt and pushBack rely on their caller for it. Order matters,
 * because the first match wins.
 */
#include "engine/midi_learn_map.h"

#include <thread>

void CMidiLearnMap::lock() const {
    while (!tryLock()) std::this_thread::yield();
}

void CMidiLearnMap::arm(CListener* listener, int input) {
    if (listener == nullptr) return;
    lock();
    learnTarget = listener;
    learnInput = input;
    // Arming again before a controller arrives replaces the earlier target and input.
    isArmed.store(true, std::memory_order_release);
    unlock();
}

void CMidiLearnMap::unlink(CListener* listener) {
    if (listener == nullptr) return;
    lock();
    // Walks backwards so that the shift in removeAt moves just links already checked.
    for (int i = count - 1; i >= 0; --i)
        if (nodes[std::size_t(i)].listener == listener) removeAt(i);
    unlock();
    listener->learnedController.store(-1, std::memory_order_relaxed);
}

bool CMidiLearnMap::append(CListener* listener, int input, int c) {
    // The input limit is 255 because a node stores it in one byte; a larger number would wrap to
    // another input.
    if (listener == nullptr || c < 0 || c >= kControllers || input < 0 || input > 255) return false;
    lock();
    bool added = true;
    for (int i = 0; i < count; ++i) {
        const Node& n = nodes[std::size_t(i)];
        // An equal link further down could never be reached before this one.
        if (n.listener == listener && n.input == input && n.controller == c) added = false;
    }
    if (added) added = pushBack(listener, input, c);
    unlock();
    return added;
}

void CMidiLearnMap::controller(int c, int v) {
    if (c < 0 || c >= kControllers) return;
    // If the flag is taken while learning is armed, the map stays armed and a later message makes
    // the link.
    if (!tryLock()) return;
    if (!isArmed.load(std::memory_order_relaxed)) {
        CListener* target = nullptr;
        int input = 0;
        for (int i = 0; i < count; ++i) {
            const Node& n = nodes[std::size_t(i)];
            if (n.controller == c) {
                target = n.listener;
                input = n.input;
                break;
            }
        }
        // Target and input were copied out, so the flag is free before the control reacts, and a
        // listener that calls back into the map does not meet its own lock. A value of 127 arrives
        // as about 1.0, 64 as about 0.504.
        unlock();
        // Controls live as long as the engine, so the call is safe unlocked.
        notify(target, input, float(v) * kValueScale);
        return;
    }
    // Armed: the target takes the controller, whoever had it loses it.
    CListener* const target = learnTarget;
    bool found = false;
    for (int i = 0; i < count;) {
        Node& n = nodes[std::size_t(i)];
        if (n.listener == target) {
            n.controller = std::uint8_t(c);
            n.input = std::uint8_t(learnInput);
            found = true;
            break;
        }
        if (n.controller == c) {
            n.listener->learnedController.store(-1, std::memory_order_relaxed);
            removeAt(i);
            // No step forward here: the next link has just moved into position i.
            continue;
        }
        ++i;
    }
    // A full map refuses the link; learning still ends, and the target's learned controller keeps
    // its old value.
    if (!found) found = pushBack(target, learnInput, c);
    if (found) target->learnedController.store(c, std::memory_order_relaxed);
    isArmed.store(false, std::memory_order_release);
    unlock();
}

int CMidiLearnMap::linkCount() const {
    lock();
    const int n = count;
    unlock();
    return n;
}

CLearnLink CMidiLearnMap::link(int i) const {
    CLearnLink out;
    lock();
    if (i >= 0 && i < count) {
        const Node& n = nodes[std::size_t(i)];
        out = {n.listener, n.input, n.controller};
    }
    unlock();
    return out;
}

void CMidiLearnMap::removeAt(int i) {
    // Shifts down instead of swapping in the last link, to keep the order: removing 1 of 4 moves
    // link 2 to 1 and 3 to 2.
    for (int k = i; k + 1 < count; ++k) nodes[std::size_t(k)] = nodes[std::size_t(k + 1)];
    --count;
}

bool CMidiLearnMap::pushBack(CListener* listener, int input, int c) {
    if (count >= kCapacity) return false;
    nodes[std::size_t(count++)] = {listener, std::uint8_t(input), std::uint8_t(c)};
    return true;
}
