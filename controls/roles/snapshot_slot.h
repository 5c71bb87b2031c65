#pragma once

#include "controls/roles/stored_item.h"

// The current snapshot of a stored item, in the item's own kind T. The item
// owns it: the slot frees it with the item, and forgets it when the pattern
// store releases it. Adopting a new one leaves the previous one to the store,
// which releases it itself.
template <class T> class CSnapshotSlot {
public:
    enum Start { kEmpty, kFresh };

    explicit CSnapshotSlot(Start start = kEmpty) : held(start == kFresh ? new T : nullptr) {}
    ~CSnapshotSlot() { delete held; }
    CSnapshotSlot(const CSnapshotSlot&) = delete;
    CSnapshotSlot& operator=(const CSnapshotSlot&) = delete;

    // [any] Whether s is a snapshot of this kind.
    static bool holds(const CSnapshot* s) { return dynamic_cast<const T*>(s) != nullptr; }
    // [any] s as this kind; nullptr when s is none or of another kind.
    static const T* as(const CSnapshot* s) { return dynamic_cast<const T*>(s); }
    // [any] A new copy of s; nullptr when s is none or of another kind.
    static T* cloneOf(const CSnapshot* s) {
        const T* own = dynamic_cast<const T*>(s);
        return own ? new T(*own) : nullptr;
    }

    // [ui] Adopts s as the current snapshot. One of another kind (or none)
    // is freed and a fresh one adopted instead: a default T, or a copy of
    // fresh.
    T& adopt(CSnapshot* s) { return take(s, nullptr); }
    T& adopt(CSnapshot* s, const T& fresh) { return take(s, &fresh); }
    // [ui] The current snapshot, made when there is none.
    T& current() {
        if (held == nullptr) held = new T;
        return *held;
    }
    // [ui] Frees s; forgets it when it is the current one.
    void release(CSnapshot* s) {
        if (s == held) held = nullptr;
        delete s;
    }

private:
    T& take(CSnapshot* s, const T* fresh) {
        T* own = dynamic_cast<T*>(s);
        if (own == nullptr) {
            delete s;
            own = fresh ? new T(*fresh) : new T;
        }
        held = own;
        return *own;
    }

    T* held;
};
