/*
 * Queues repaint requests: add raises a control's redrawQueued flag before claiming a slot and
 * flush lowers it after emptying that slot, so a control holds one at most.
 */
#include "controls/redraw_queue.h"

#include "controls/control.h"

bool CRedrawQueue::add(CControl& control) {
    if (control.redrawQueued.exchange(true, std::memory_order_acq_rel)) return true;
    for (auto& slot : slots) {
        // Set afresh for each slot, because a failed exchange overwrites it with the occupant.
        CControl* expected = nullptr;
        if (slot.compare_exchange_strong(expected, &control, std::memory_order_acq_rel)) return true;
    }
    // Left raised, the flag would make later calls return true with no slot behind them.
    control.redrawQueued.store(false, std::memory_order_release);
    return false;
}

int CRedrawQueue::flush(CRedrawSink& target) {
    int count = 0;
    for (auto& slot : slots) {
        CControl* c = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (c == nullptr) continue;
        // Cleared before painting: a change made meanwhile queues it again.
        c->redrawQueued.store(false, std::memory_order_release);
        target.invalidate(*c);
        ++count;
    }
    return count;
}

int CRedrawQueue::pending() const {
    int count = 0;
    for (const auto& slot : slots)
        if (slot.load(std::memory_order_acquire) != nullptr) ++count;
    return count;
}

void CRedrawQueue::invalidateNow(CControl& control) {
    if (CRedrawSink* s = sink.load(std::memory_order_acquire)) s->invalidate(control);
}
