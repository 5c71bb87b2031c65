#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// Who may change the pattern store's snapshots right now. The user-interface
// side enters and waits for the few microseconds a recall on the audio side
// takes; the audio side never waits and never takes a lock: it enters only
// when the store is free and nobody on the user-interface side wants it, and
// otherwise hands its work over to its next control tick. A thread already
// inside enters again at once.
class CStoreGate {
public:
    class CHold {
    public:
        CHold() = default;
        CHold(CHold&& o) noexcept : gate(o.gate), ui(o.ui) { o.gate = nullptr; }
        CHold& operator=(CHold&&) = delete;
        CHold(const CHold&) = delete;
        CHold& operator=(const CHold&) = delete;
        ~CHold() {
            if (gate) gate->leave(ui);
        }
        bool owns_lock() const { return gate != nullptr; }
        // True for the outermost entry of the user-interface side.
        bool waited() const { return ui; }

    private:
        friend class CStoreGate;
        CHold(CStoreGate* g, bool fromUi) : gate(g), ui(fromUi) {}
        CStoreGate* gate = nullptr;
        bool ui = false;
    };

    // [ui] Waits until the store is free.
    CHold enter() {
        if (mine()) return nested();
        uiSide.lock();
        uiWanted.fetch_add(1);
        for (int spins = 0; taken.exchange(true, std::memory_order_acquire); ++spins)
            if (spins > 64) std::this_thread::yield();
        owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth = 1;
        return CHold(this, true);
    }
    // [any] Enters only when the store is free; an empty hold otherwise.
    CHold tryEnter() {
        if (mine()) return nested();
        if (taken.exchange(true, std::memory_order_acquire)) return {};
        if (uiWanted.load() > 0) {
            taken.store(false, std::memory_order_release);
            return {};
        }
        owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        depth = 1;
        return CHold(this, false);
    }

private:
    bool mine() const { return owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    CHold nested() {
        ++depth;
        return CHold(this, false);
    }
    void leave(bool fromUi) {
        if (--depth > 0) return;
        owner.store(std::thread::id(), std::memory_order_relaxed);
        taken.store(false, std::memory_order_release);
        if (fromUi) {
            uiWanted.fetch_sub(1);
            uiSide.unlock();
        }
    }

    // Orders user-interface entrants among themselves; the audio side never touches it.
    std::mutex uiSide;
    std::atomic<int> uiWanted{0};
    std::atomic<bool> taken{false};
    std::atomic<std::thread::id> owner{};
    // Entries of the owner; only the owner touches it.
    int depth = 0;
};
