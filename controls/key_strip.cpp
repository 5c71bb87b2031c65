#include "controls/key_strip.h"

void CKeyStrip::initialise(int left, int topEdge, int height, int lowestNote, int rowHeight) {
    x = left;
    y = topEdge;
    stripHeight = height;
    lowest.store(lowestNote, std::memory_order_relaxed);
    rows.store(rowHeight > 0 ? rowHeight : 1, std::memory_order_relaxed);
    sequence.store(0, std::memory_order_relaxed);
    input.store(-1, std::memory_order_relaxed);
}

void CKeyStrip::setView(int lowestNote, int rowHeight) {
    lowest.store(lowestNote, std::memory_order_relaxed);
    rows.store(rowHeight > 0 ? rowHeight : 1, std::memory_order_relaxed);
    invalidate();
}

int CKeyStrip::keyCount() const {
    // Rows run upwards from the bottom edge until one starts a full row above
    // the window; the row below the window (note lowest - 1) is built too.
    return stripHeight / rowHeight() + 2;
}

bool CKeyStrip::hasKey(int note) const {
    const int k = note + 1 - lowestNote();
    return k >= 0 && k < keyCount();
}

void CKeyStrip::setSequenceNote(int note) {
    if (sequence.exchange(note, std::memory_order_relaxed) != note) invalidate();
}

void CKeyStrip::setInputNote(int note) {
    const int old = input.exchange(note, std::memory_order_relaxed);
    if (old == note) return;
    if (old >= 0 || hasKey(note)) invalidate();
}

void CKeyStrip::clearInputNote() {
    if (input.load(std::memory_order_relaxed) < 0) return;
    input.store(-1, std::memory_order_relaxed);
    invalidate();
}
