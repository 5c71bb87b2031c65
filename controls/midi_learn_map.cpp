#include "controls/midi_learn_map.h"

#include <thread>

// ---- banks ----

const CMidiLearnMap::Bank& CMidiLearnMap::enterRead() const {
    // Mark the bank, then make sure it is still the published one: an edit
    // that published meanwhile sees the mark or is seen here.
    int b = active.load(std::memory_order_seq_cst);
    for (;;) {
        reading.store(b, std::memory_order_seq_cst);
        const int now = active.load(std::memory_order_seq_cst);
        if (now == b) return banks[b];
        b = now;
    }
}

CMidiLearnMap::Bank& CMidiLearnMap::beginEdit() const {
    const int current = active.load(std::memory_order_seq_cst);
    const int next = 1 - current;
    while (reading.load(std::memory_order_seq_cst) == next) std::this_thread::yield();
    Bank& b = banks[next];
    b = banks[current];
    folding = learnPosted.load(std::memory_order_acquire);
    if (folding) relearn(b, learned.target, learned.input, learned.controller);
    return b;
}

void CMidiLearnMap::publish() const {
    active.store(1 - active.load(std::memory_order_seq_cst), std::memory_order_seq_cst);
    // The bank now holds the learn; serving it on top of that is harmless
    // until the flag is seen clear. No new learn can be posted before the
    // next arm, which folds it in first.
    if (folding) learnPosted.store(false, std::memory_order_release);
    folding = false;
}

void CMidiLearnMap::foldPostedLearn() const {
    if (!learnPosted.load(std::memory_order_acquire)) return;
    beginEdit();
    publish();
}

// The learn as it has always changed the list: the target's first link
// takes the controller in place; links of the controller before it go.
void CMidiLearnMap::relearn(Bank& b, CListener* target, int input, int c) {
    if (target == nullptr) {
        for (int i = 0; i < b.count;) {
            if (b.nodes[std::size_t(i)].controller == c)
                removeAt(b, i);
            else
                ++i;
        }
        return;
    }
    for (int i = 0; i < b.count;) {
        Node& n = b.nodes[std::size_t(i)];
        if (n.listener == target) {
            n.controller = std::uint8_t(c);
            n.input = std::uint8_t(input);
            return;
        }
        if (n.controller == c) {
            removeAt(b, i);
            continue;
        }
        ++i;
    }
    pushBack(b, target, input, c);
}

// ---- edits ----

void CMidiLearnMap::arm(CListener* listener, int input) {
    if (listener == nullptr) return;
    // A learn still posted is folded in first: its record is rewritten by
    // the next one.
    foldPostedLearn();
    learnTarget = listener;
    learnInput = input;
    isArmed.store(true, std::memory_order_release);
}

void CMidiLearnMap::unlink(CListener* listener) {
    if (listener == nullptr) return;
    Bank& b = beginEdit();
    for (int i = b.count - 1; i >= 0; --i)
        if (b.nodes[std::size_t(i)].listener == listener) removeAt(b, i);
    publish();
    listener->learnedController.store(-1, std::memory_order_relaxed);
}

bool CMidiLearnMap::append(CListener* listener, int input, int c) {
    if (listener == nullptr || c < 0 || c >= kControllers || input < 0 || input > 255) return false;
    Bank& b = beginEdit();
    bool added = true;
    for (int i = 0; i < b.count; ++i) {
        const Node& n = b.nodes[std::size_t(i)];
        // An equal link further down could never be reached before this one.
        if (n.listener == listener && n.input == input && n.controller == c) added = false;
    }
    if (added) added = pushBack(b, listener, input, c);
    publish();
    return added;
}

// ---- the audio side ----

void CMidiLearnMap::controller(int c, int v) {
    if (c < 0 || c >= kControllers) return;
    const Bank& b = enterRead();
    if (!isArmed.load(std::memory_order_acquire)) {
        CListener* target = nullptr;
        int input = 0;
        const bool posted = learnPosted.load(std::memory_order_acquire);
        if (posted && learned.controller == c) {
            target = learned.target;
            input = learned.input;
        } else {
            CListener* skip = posted ? learned.skipped : nullptr;
            for (int i = 0; i < b.count; ++i) {
                const Node& n = b.nodes[std::size_t(i)];
                if (skip && n.listener == skip) {
                    skip = nullptr;
                    continue;
                }
                if (n.controller == c) {
                    target = n.listener;
                    input = n.input;
                    break;
                }
            }
        }
        leaveRead();
        // Controls live as long as the engine, so the call is safe unread.
        notify(target, input, float(v) * kValueScale);
        return;
    }
    // Armed: the target takes the controller, whoever had it loses it. The
    // bank is left as it is; the learn is posted and served from here on.
    CListener* const target = learnTarget;
    bool present = false;
    int removed = 0;
    for (int i = 0; i < b.count; ++i) {
        const Node& n = b.nodes[std::size_t(i)];
        if (n.listener == target) {
            present = true;
            break;
        }
        if (n.controller == c) {
            n.listener->learnedController.store(-1, std::memory_order_relaxed);
            ++removed;
        }
    }
    const bool found = present || b.count - removed < kCapacity;
    leaveRead();
    learned = {found ? target : nullptr, learnInput, c, present ? target : nullptr};
    learnPosted.store(true, std::memory_order_release);
    if (found) target->learnedController.store(c, std::memory_order_relaxed);
    isArmed.store(false, std::memory_order_release);
}

// ---- reading ----

int CMidiLearnMap::linkCount() const {
    foldPostedLearn();
    return banks[active.load(std::memory_order_acquire)].count;
}

CLearnLink CMidiLearnMap::link(int i) const {
    foldPostedLearn();
    const Bank& b = banks[active.load(std::memory_order_acquire)];
    CLearnLink out;
    if (i >= 0 && i < b.count) {
        const Node& n = b.nodes[std::size_t(i)];
        out = {n.listener, n.input, n.controller};
    }
    return out;
}

void CMidiLearnMap::removeAt(Bank& b, int i) {
    for (int k = i; k + 1 < b.count; ++k) b.nodes[std::size_t(k)] = b.nodes[std::size_t(k + 1)];
    --b.count;
}

bool CMidiLearnMap::pushBack(Bank& b, CListener* listener, int input, int c) {
    if (b.count >= kCapacity) return false;
    b.nodes[std::size_t(b.count++)] = {listener, std::uint8_t(input), std::uint8_t(c)};
    return true;
}
