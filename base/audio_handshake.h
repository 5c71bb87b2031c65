#pragma once

#include <atomic>
#include <thread>

// Keeps the loop loader from freeing sample buffers under a running block or
// a drawing pass. Both sides store their own flag first and only then look
// at the other's (sequentially consistent), so neither can miss the other.
class CAudioHandshake {
public:
    // [audio] Raises in-process; false (and lowered again) when audio is held.
    bool beginBlock() {
        inProcess.store(true);
        if (holdAudio.load()) {
            inProcess.store(false);
            return false;
        }
        blockThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    // [audio]
    void endBlock() {
        blockThread.store(std::thread::id(), std::memory_order_relaxed);
        inProcess.store(false);
    }

    // [ui] Same protocol for code that reads loop samples to draw them.
    bool beginDrawing() {
        drawing.store(true);
        if (holdAudio.load()) {
            drawing.store(false);
            return false;
        }
        return true;
    }
    void endDrawing() { drawing.store(false); }

    // [ui] Raises hold-audio and waits until no block and no drawing pass is
    // running: a short spin first (a block ends within a few milliseconds),
    // then sleeps of 1 ms, so the hold covers little more than the exchange.
    void holdAndWait();
    // [ui]
    void release() { holdAudio.store(false); }

    bool audioHeld() const { return holdAudio.load(); }
    bool processing() const { return inProcess.load(); }
    // [any] The calling thread itself is inside a block (a host that renders
    // on its user-interface thread); a block on another thread says no.
    bool processingHere() const {
        return inProcess.load() && blockThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    bool drawingNow() const { return drawing.load(); }

    void clear() {
        inProcess.store(false);
        holdAudio.store(false);
        drawing.store(false);
        blockThread.store(std::thread::id(), std::memory_order_relaxed);
    }

private:
    std::atomic<bool> holdAudio{false};
    std::atomic<bool> inProcess{false};
    std::atomic<bool> drawing{false};
    std::atomic<std::thread::id> blockThread{};
};
