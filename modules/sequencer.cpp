/*
 * Plays a line of 128 notes by position and records held keys into it. The position input only
 * stores the position and sets a flag; fill later writes the held note over the steps passed, and
 * get answers the held note or else the step at the position. The state shared between threads
 * sits in relaxed atomics, each valid by itself. Changed steps set bits that takeDirtySteps
 * collects, while changes to the whole picture count up repaints.
 */
#include "modules/sequencer.h"

#include <algorithm>

namespace {

constexpr float kStepsF = 128.0f;
constexpr float kTopValue = 127.0f / 128.0f;
constexpr float kLastAudible = 0.999f;
constexpr int kNotes = 128;
// Picks of an unused note before the shuffle takes the next used one
// itself; the generator reaches every note long before this.
constexpr int kMaxPicks = 1 << 16;

std::int32_t clampNote(std::int32_t n) {
    return std::clamp<std::int32_t>(n, 0, 127);
}

} // namespace

CSequencer::CSequencer(CRandom& generator, const std::atomic<bool>& overwriteMode)
    : random(generator), overwrite(overwriteMode) {
    for (auto& s : steps) s.store(kDefaultNote, std::memory_order_relaxed);
    keys.initialise(gridX - CKeyStrip::kOffsetLeft, gridY, gridHeight, lowestNote(), rowHeight());
}

void CSequencer::initialise(int left, int top, int h) {
    gridX = left;
    gridY = top;
    gridHeight = h;
    keys.initialise(left - CKeyStrip::kOffsetLeft, top, h, lowestNote(), rowHeight());
}

int CSequencer::stepAt(float fraction) {
    // The end of the run (and anything past it) is the last step.
    if (!(fraction > 0.0f)) return 0;
    if (fraction >= 1.0f) return kSteps - 1;
    // Truncates to the step: 0.5 gives 64 and 0.999 gives 127.
    return std::min(int(fraction * kStepsF), kSteps - 1);
}

// A held note goes before the stored step, and the transpose is added to both. Step 60 with a
// transpose of 12 gives 72 / 128 = 0.5625; sums outside 0..127 stop at the nearest end.
float CSequencer::get() {
    std::int32_t n = heldNote();
    if (n < 0) n = step(stepAt(position()));
    n += transpose();
    if (n < 0) return 0.0f;
    if (n > 127) return kTopValue;
    return float(n) / kStepsF;
}

float CSequencer::input(int n, float v) {
    switch (n) {
    case kZoom:
        changeView(lowestNote(),
                   std::clamp(rowHeight() + (v != 0.0f ? 1 : -1), kMinRowHeight, kMaxRowHeight));
        break;
    case kScroll:
        changeView(std::clamp(lowestNote() + (v != 0.0f ? 1 : -1), 0, kMaxLowestNote), rowHeight());
        break;
    case kPosition:
        // No step is written here. The flag makes the next fill do it, once however many positions
        // arrived before.
        lastPosition.store(v, std::memory_order_relaxed);
        fillPending.store(true, std::memory_order_relaxed);
        break;
    case kTranspose:
        setTranspose(std::clamp(transpose() + (v != 0.0f ? 1 : -1), -kMaxTranspose, kMaxTranspose));
        break;
    case kShuffle:
        shuffle();
        break;
    default:
        break;
    }
    return 0.0f;
}

void CSequencer::changeView(std::int32_t lowestNote, std::int32_t rowHeight) {
    // At a zoom or scroll limit the clamped view equals the old one, and no repaint is asked for.
    if (lowestNote == this->lowestNote() && rowHeight == this->rowHeight()) return;
    lowest.store(lowestNote, std::memory_order_relaxed);
    rows.store(rowHeight, std::memory_order_relaxed);
    keys.setView(lowestNote, rowHeight);
    repaints.fetch_add(1, std::memory_order_relaxed);
}

// Does not limit the value; callers clamp it to kMaxTranspose either way first.
void CSequencer::setTranspose(std::int32_t semitones) {
    transposeBy.store(semitones, std::memory_order_relaxed);
    send(kTransposeDisplay, float(semitones));
}

void CSequencer::noteOn(float v, float sourcePosition) {
    const int s = stepAt(sourcePosition);
    const std::int32_t note = clampNote(std::int32_t(v * kStepsF));
    // Has to run before held changes, as it writes the old note up to s. With 60 held since step
    // 10 and 64 pressed at step 14, steps 10 to 13 get 60, step 14 gets 64 and the next fill
    // starts from 14.
    fillTo(s);
    writeStep(s, note);
    held.store(note, std::memory_order_relaxed);
    lastWritten.store(s, std::memory_order_relaxed);
    keys.setInputNote(note);
    releasedKey.store(false, std::memory_order_relaxed);
}

void CSequencer::noteOff(float v, float sourcePosition) {
    const std::int32_t note = std::int32_t(v * kStepsF);
    const std::int32_t h = heldNote();
    // Letting go of an older key while a newer one is held does not end the newer note.
    if (h >= 0 && note == h) {
        const int s = stepAt(sourcePosition);
        fillTo(s);
        writeStep(s, h);
        // With overwrite on, the note stays in held and goes on filling steps until the loop
        // wraps; fillTo ends it there.
        if (overwrite.load(std::memory_order_relaxed))
            releasedKey.store(true, std::memory_order_relaxed);
        else
            held.store(-1, std::memory_order_relaxed);
    }
    keys.clearInputNote();
}

void CSequencer::fill() {
    if (!fillPending.exchange(false, std::memory_order_relaxed)) return;
    fillTo(stepAt(position()));
}

// Writes the held note over the steps it covered since it was last written.
// A key change between two control updates fills too, so that the steps
// passed since the last update are not left out of the note.
void CSequencer::fillTo(int s) {
    std::int32_t h = heldNote();
    if (h < 0) return;
    int from = lastWritten.load(std::memory_order_relaxed);
    // Any step below the last one counts as a wrap. From 120 to 3, steps 120 to 127 are written
    // here and 0 to 2 below. Step s itself is left for the next call.
    if (s < from) {
        // The loop wrapped: the note runs to the end of the sequence.
        for (int i = from; i < kSteps; ++i) writeStep(i, h);
        from = 0;
        // Needed for a wrap to exactly step 0, where the block below does not run and would leave
        // the old start.
        lastWritten.store(0, std::memory_order_relaxed);
        // Only complete overwrite releases a key without ending its note; a
        // released note still running after the option was switched off
        // ends here all the same instead of sounding for ever.
        if (released()) {
            held.store(-1, std::memory_order_relaxed);
            h = -1;
        }
    }
    if (h >= 0 && from < s) {
        for (int i = from; i < s; ++i) writeStep(i, h);
        lastWritten.store(s, std::memory_order_relaxed);
    }
}

void CSequencer::writeStep(int s, std::int32_t note) {
    if (steps[std::size_t(s)].exchange(note, std::memory_order_relaxed) != note) markDirty(s);
}

void CSequencer::markDirty(int s) {
    // Step 37 is bit 5 of word 1. fetch_or keeps bits that another thread sets in the same word at
    // the same time.
    dirty[std::size_t(s) / 32].fetch_or(1u << (unsigned(s) % 32), std::memory_order_relaxed);
}

std::array<std::uint32_t, 4> CSequencer::takeDirtySteps() {
    std::array<std::uint32_t, 4> out{};
    // Taking and clearing a word is one operation, so a step marked meanwhile shows up in the next
    // call.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = dirty[i].exchange(0, std::memory_order_relaxed);
    return out;
}

void CSequencer::showPlayhead(float audiblePosition) {
    const int s = stepAt(std::min(audiblePosition, kLastAudible));
    const int old = playheadStep();
    if (s == old) return;
    const std::int32_t note = step(s);
    keys.setSequenceNote(note);
    playStep.store(s, std::memory_order_relaxed);
    playRow.store(note - lowestNote(), std::memory_order_relaxed);
    // Both columns need drawing: the old one loses the playhead and the new one gains it.
    markDirty(old);
    markDirty(s);
}

bool CSequencer::noteHeld() const {
    // With overwrite on, a released note that is still filling steps does not count as held.
    if (overwrite.load(std::memory_order_relaxed)) return heldNote() >= 0 && !released();
    return heldNote() >= 0;
}

void CSequencer::setStep(int s, std::int32_t note) {
    if (s < 0 || s >= kSteps) return;
    writeStep(s, clampNote(note));
}

// Reorders the notes without changing how often each occurs: it counts them, then deals them out
// in runs of one note picked at random until the line is full.
void CSequencer::shuffle() {
    std::array<int, kNotes> count{};
    for (const auto& s : steps) ++count[std::size_t(clampNote(s.load(std::memory_order_relaxed)))];
    std::array<std::int32_t, kSteps> line{};
    int i = 0;
    while (i < kSteps) {
        int k = 0;
        int picks = 0;
        do {
            k = random.next() * 127 / CRandom::kMax;
        } while (count[std::size_t(k)] == 0 && ++picks < kMaxPicks);
        // A used note is sure to be found, because the counts still add up to the steps left to
        // fill.
        if (count[std::size_t(k)] == 0)
            k = int(std::find_if(count.begin(), count.end(), [](int c) { return c > 0; }) - count.begin());
        const int n = random.next() * count[std::size_t(k)] / CRandom::kMax;
        // With a count of 4 and n = 2, j runs from 0 to 2 and places three copies, leaving one.
        // The count test stops the run if n equals the count.
        for (int j = 0; j <= n && count[std::size_t(k)] > 0 && i < kSteps; ++j) {
            line[std::size_t(i++)] = k;
            --count[std::size_t(k)];
        }
    }
    for (int s = 0; s < kSteps; ++s) writeStep(s, line[std::size_t(s)]);
    repaints.fetch_add(1, std::memory_order_relaxed);
}

void CSequencer::load(const std::array<std::int32_t, 129>& entries) {
    for (int s = 0; s < kSteps; ++s) writeStep(s, clampNote(entries[std::size_t(s)]));
    setTranspose(std::clamp<std::int32_t>(entries[kTransposeEntry], -kMaxTranspose, kMaxTranspose));
    repaints.fetch_add(1, std::memory_order_relaxed);
}

void CSequencer::apply(CSnapshot* s) {
    const bool given = snapshot.holds(s);
    CSequenceSnapshot& snap = snapshot.adopt(s);
    // Without a given snapshot the default line with no transpose is loaded and a held note is
    // dropped. With one, a note being held carries on over the new steps.
    if (!given) {
        snap.entries.fill(kDefaultNote);
        snap.entries[kTransposeEntry] = 0;
        keys.setSequenceNote(kDefaultNote);
        held.store(-1, std::memory_order_relaxed);
        drawing.store(false, std::memory_order_relaxed);
    }
    load(snap.entries);
}

CSnapshot* CSequencer::clone(const CSnapshot* s) {
    return snapshot.cloneOf(s);
}

CSnapshot* CSequencer::capture() {
    CSequenceSnapshot* current = &snapshot.current();
    for (int s = 0; s < kSteps; ++s) current->entries[std::size_t(s)] = step(s);
    current->entries[kTransposeEntry] = transpose();
    return current;
}

void CSequencer::release(CSnapshot* s) {
    snapshot.release(s);
}

void CSequencer::writeView(CRecordWriter& out) const {
    out.i32(lowestNote());
    out.i32(rowHeight());
    out.i32(playheadStep());
    out.i32(playheadRow());
}

void CSequencer::writeRecord(CRecordWriter& out) {
    for (int s = 0; s < kSteps; ++s) out.i32(step(s));
    writeView(out);
    out.i32(transpose());
}

void CSequencer::writeRecordOf(const CSnapshot* snap, CRecordWriter& out) {
    // The steps and the transpose as load leaves them; the view stays.
    const CSequenceSnapshot* own = snapshot.as(snap);
    for (int s = 0; s < kSteps; ++s) out.i32(own ? clampNote(own->entries[std::size_t(s)]) : kDefaultNote);
    writeView(out);
    out.i32(own ? std::clamp<std::int32_t>(own->entries[kTransposeEntry], -kMaxTranspose, kMaxTranspose) : 0);
}

void CSequencer::readRecord(CRecordReader& in) {
    std::array<std::int32_t, 129> entries{};
    // Reads in the order writeRecord uses: steps, the four view values, then the transpose. The
    // stored state changes only after the last read.
    for (int s = 0; s < kSteps; ++s) entries[std::size_t(s)] = in.i32();
    // A damaged record must not leave notes or a view the grid cannot show.
    const std::int32_t lowestNote = std::clamp<std::int32_t>(in.i32(), 0, kMaxLowestNote);
    const std::int32_t rowHeight = std::clamp<std::int32_t>(in.i32(), kMinRowHeight, kMaxRowHeight);
    const std::int32_t playhead = std::clamp<std::int32_t>(in.i32(), 0, kSteps - 1);
    const std::int32_t row = in.i32();
    entries[kTransposeEntry] = in.i32();
    for (int s = 0; s < kSteps; ++s) writeStep(s, clampNote(entries[std::size_t(s)]));
    lowest.store(lowestNote, std::memory_order_relaxed);
    rows.store(rowHeight, std::memory_order_relaxed);
    playStep.store(playhead, std::memory_order_relaxed);
    playRow.store(row, std::memory_order_relaxed);
    keys.setView(lowestNote, rowHeight);
    setTranspose(std::clamp<std::int32_t>(entries[kTransposeEntry], -kMaxTranspose, kMaxTranspose));
    repaints.fetch_add(1, std::memory_order_relaxed);
}
