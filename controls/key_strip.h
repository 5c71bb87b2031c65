#pragma once

#include <atomic>

// The piano keyboard beside the sequencer grid: the view it shares with the
// grid and its two marks, the note under the playhead and the note being put
// in. The window that paints it keeps only pixels; every value lives here.
class CKeyStrip {
public:
    static constexpr int kWidth = 20;
    static constexpr int kOffsetLeft = 32;

    // [ui] Window at (x, y) - (x + 20, y + height + 1) beside the grid.
    void initialise(int x, int y, int height, int lowestNote, int rowHeight);
    // [any] The grid's zoom and scroll; the keys are rebuilt and repainted.
    void setView(int lowestNote, int rowHeight);
    // [audio] The note of the step under the playhead.
    void setSequenceNote(int note);
    // [any] The note last played over MIDI or drawn with the mouse.
    void setInputNote(int note);
    // [any]
    void clearInputNote();

    // [any]
    int sequenceNote() const { return sequence.load(std::memory_order_relaxed); }
    int inputNote() const { return input.load(std::memory_order_relaxed); }
    int lowestNote() const { return lowest.load(std::memory_order_relaxed); }
    int rowHeight() const { return rows.load(std::memory_order_relaxed); }
    int height() const { return stripHeight; }
    int left() const { return x; }
    int top() const { return y; }
    // [any] Key rows built for the view, less one: the top one lies above the window.
    int keyCount() const;
    // [ui] Repaints asked for since the last call.
    int takeInvalidations() { return invalidations.exchange(0, std::memory_order_relaxed); }

private:
    void invalidate() { invalidations.fetch_add(1, std::memory_order_relaxed); }
    bool hasKey(int note) const;

    int x = 0;
    int y = 0;
    int stripHeight = 0;
    std::atomic<int> lowest{0};
    std::atomic<int> rows{1};
    std::atomic<int> sequence{0};
    std::atomic<int> input{-1};
    std::atomic<int> invalidations{0};
};
