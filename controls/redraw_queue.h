#pragma once

#include <array>
#include <atomic>

class CControl;

// Repaints a control's window; the editor implements it.
class CRedrawSink {
public:
    virtual ~CRedrawSink() = default;
    // [ui]
    virtual void invalidate(CControl& control) = 0;
};

// Controls waiting to be repainted at the editor's next flush. Requests come
// from both threads (a learned controller moves a knob on the audio thread),
// so the slots are claimed with atomics and nothing ever waits. A control
// already queued is not queued twice; a request that finds every slot taken
// is lost until the control asks again after a flush.
class CRedrawQueue {
public:
    static constexpr int kCapacity = 100;

    CRedrawQueue() = default;
    CRedrawQueue(const CRedrawQueue&) = delete;
    CRedrawQueue& operator=(const CRedrawQueue&) = delete;

    // [any] False when the request was lost because the queue is full.
    bool add(CControl& control);
    // [ui] Invalidates every queued control once, in the order they asked;
    // returns how many.
    int flush(CRedrawSink& sink);
    // [any] Controls queued and not yet flushed.
    int pending() const;

    // [ui] Where invalidateNow goes (the editor's surface); nullptr for none.
    void setSink(CRedrawSink* s) { sink.store(s, std::memory_order_release); }
    // [ui] Invalidates at once instead of queueing (the lamps do this).
    void invalidateNow(CControl& control);

private:
    std::array<std::atomic<CControl*>, kCapacity> slots{};
    std::atomic<CRedrawSink*> sink{nullptr};
};
