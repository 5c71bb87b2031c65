/*
 * Keeps a grid of loop slots with one current slot, routes panel inputs to them and decides by
 * per-slot gains which loops are heard. A new selection hands the old slot's position and play
 * state to the chosen one, then updates gains, LED, display requests and the sequencer's loop
 * pointer. Work bound to the user-interface thread, such as dialogs, window visibility and info
 * text, is left in pending atomics when it comes up elsewhere, and idle() carries it out. Pattern
 * snapshots and saved states go through the same selection path with the applying flag raised,
 * which changes what the switch copies and whether it fades.
 */
#include "samples/slot_bank.h"

#include "platform/sys/paths.h"

#include <algorithm>
#include <cmath>

namespace {
// Relaxed access keeps each value whole but orders nothing between them, so code here must not
// count on another thread seeing one store before the next.
constexpr auto kRelaxed = std::memory_order_relaxed;
} // namespace

// The constructing thread counts as the user-interface thread until wire(), idle() or
// windowsCreated() records another. Slot 0 starts at full gain and the rest at zero, matching the
// sequencer pointer.
CSlotBank::CSlotBank(int rows, int columns)
    : rowCount(std::clamp(rows, 1, kMaxGrid)), columnCount(std::clamp(columns, 1, kMaxGrid)) {
    uiThread.store(std::this_thread::get_id());
    for (auto& g : gains) g.store(0.0f, kRelaxed);
    for (auto& g : gainSteps) g.store(0.0f, kRelaxed);
    for (auto& p : pendingVisibility) p.store(kUnchanged, kRelaxed);
    gains[0].store(1.0f, kRelaxed);
    preview.setQuiet(true);
    seqLoop.store(&slot(0), kRelaxed);
}

void CSlotBank::wire(const CSlotContext& c, const CSlotSinks& shared) {
    context = c;
    uiThread.store(std::this_thread::get_id());
    // The info panel belongs to the user-interface thread; text that comes
    // up elsewhere (a learned controller on the tempo window) waits for idle().
    std::function<void(const std::string&)> text;
    if (shared.infoText) {
        // Off the user-interface thread the text itself is dropped and just the flag is kept;
        // idle() has the current slot build it afresh. The lambda holds this, so the bank must
        // outlive the sinks it gives out.
        text = [this, panel = shared.infoText](const std::string& t) {
            if (onUiThread())
                panel(t);
            else
                pendingInfoText.store(true, kRelaxed);
        };
    }
    for (int n = 0; n < slotCount(); ++n) {
        CSlotSinks s = shared;
        s.infoText = text;
        // Taken from the bank's own list, so setDisplay() works before or after wiring.
        s.display = displays[std::size_t(n)];
        slot(n).wire(c);
        slot(n).connect(s);
        slot(n).setPreview(this);
    }
    // The preview has no display, so it never writes the info text.
    CSlotSinks p = shared;
    p.display = nullptr;
    p.infoText = nullptr;
    preview.wire(c);
    preview.connect(p);
    preview.setQuiet(true);
    pointSequencer(currentSlot());
}

void CSlotBank::setDisplay(int n, CListener* display) {
    if (n < 0 || n >= slotCount()) return;
    displays[std::size_t(n)] = display;
    slot(n).setDisplay(display);
}

void CSlotBank::setLed(int n, CListener* led) {
    if (n < 0 || n >= slotCount()) return;
    leds[std::size_t(n)] = led;
}

// The new reference gets the present loop at once instead of waiting for the next switch. Null
// detaches, and the old reference keeps the last pointer it was given.
void CSlotBank::setSequencerLoop(std::atomic<CSampleSlot*>* reference) {
    externalLoop.store(reference, kRelaxed);
    if (reference) reference->store(seqLoop.load(kRelaxed), kRelaxed);
}

void CSlotBank::pointSequencer(CSampleSlot* s) {
    seqLoop.store(s, kRelaxed);
    if (auto* ref = externalLoop.load(kRelaxed)) ref->store(s, kRelaxed);
}

bool CSlotBank::onUiThread() const {
    return std::this_thread::get_id() == uiThread.load();
}

bool CSlotBank::mayOpenDialog() const {
    // Not inside a block on this thread either: a host that renders on its
    // user-interface thread would otherwise wait in the loader for its own
    // block to end. A block on the audio thread is waited for by the loader.
    return onUiThread() && !(context.handshake && context.handshake->processingHere());
}

bool CSlotBank::stateOperation() const {
    return context.values && context.values->stateOperation.load(kRelaxed);
}

void CSlotBank::setLedFor(int n) {
    notify(leds[std::size_t(n)], 1, slot(n).isLoaded() ? 1.0f : 0.0f);
}

// Slots are numbered down the columns, n = row + column * rowCount, and the ring spreads them over
// 0..1. With 2 rows and 3 columns, column 1 row 1 is slot 3 and gives 3/5 = 0.6. select() reverses
// this, so the two must change together.
float CSlotBank::ringValue(int column, int row) const {
    const int last = slotCount() - 1;
    if (last <= 0) return 0.0f;
    return float(rowCount * column + row) / float(last);
}

void CSlotBank::setRing(float v) {
    // Without a ring on the panel the bank selects for itself.
    if (buttonRing)
        notify(buttonRing, 1, v);
    else
        select(v);
}

// Only notes the wish, so it can be called from the audio thread. A later request for the same
// slot replaces an earlier one that idle() has not yet taken.
void CSlotBank::requestVisibility(int n, Visibility v) {
    pendingVisibility[std::size_t(n)].store(v, kRelaxed);
}

// Fills two parallel arrays and returns how many entries are valid, never more than capacity.
// During a morph several slots have a gain above zero, so more than the current one can be
// returned. The preview slot is not part of the grid and is not collected.
int CSlotBank::collectActive(CSampleSlot** loops, float* gainsOut, int capacity) {
    int k = 0;
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < columnCount && k < capacity; ++j) {
            const int n = i + j * rowCount;
            const float g = gain(n);
            if (g != 0.0f && slot(n).isLoaded()) {
                loops[k] = &slot(n);
                gainsOut[k] = g;
                ++k;
            }
        }
    }
    return k;
}

// ---- preview ----

void CSlotBank::previewFile(const std::string& path) {
    if (!context.previewBeforeLoading || !*context.previewBeforeLoading || path.empty()) return;
    if (preview.loadLoop(path, path)) {
        previewOn.store(true, kRelaxed);
        pointSequencer(&preview);
    }
}

void CSlotBank::endPreview() {
    if (!previewActive()) return;
    // Uses the slot that is current now, so a switch made during the preview is respected.
    pointSequencer(currentSlot());
    previewOn.store(false, kRelaxed);
}

// ---- user-interface work ----

void CSlotBank::idle() {
    uiThread.store(std::this_thread::get_id());
    for (int n = 0; n < slotCount(); ++n) {
        const int v = pendingVisibility[std::size_t(n)].exchange(kUnchanged, kRelaxed);
        if (v != kUnchanged && displayWindows) displayWindows(n, v == kShow);
    }
    if (pendingInfoText.exchange(false, kRelaxed)) currentSlot()->updateInfoText();
    // Returning before the exchange keeps the load request pending for a later idle(). Once taken
    // it is gone, even if the check below turns it down.
    if (!mayOpenDialog()) return;
    const int load = pendingLoad.exchange(-1, kRelaxed);
    // Only when the user still looks at that empty slot.
    if (load >= 0 && load == currentIndex() && !currentSlot()->isLoaded()) loadCurrent();
}

void CSlotBank::windowsCreated() {
    uiThread.store(std::this_thread::get_id());
    const int cur = currentIndex();
    for (int n = 0; n < slotCount(); ++n) {
        // The current index already reflects earlier switches, so queued requests are dropped
        // rather than replayed on the new windows.
        pendingVisibility[std::size_t(n)].store(kUnchanged, kRelaxed);
        if (displayWindows && n == cur) displayWindows(n, true);
    }
    currentSlot()->updateInfoText();
}

void CSlotBank::loadCurrent() {
    const int n = currentIndex();
    // The dialog may answer later (inside the editor): the slot is named, not assumed current.
    slot(n).requestLoad([this, n](bool) { loaded(n); });
}

// The result tells whether this file was taken, while display and LED follow isLoaded(): after a
// failed drop the earlier loop may still be there.
bool CSlotBank::loadDropped(int n, const std::string& path) {
    if (n < 0 || n >= slotCount() || !mayOpenDialog()) return false;
    CSampleSlot& s = slot(n);
    const bool took = s.loadLoop(path, vx::sys::fileNamePart(path), CSampleSlot::OnFailure::kKeepLoop);
    notify(s.display(), CSampleSlot::kDisplayLoaded, s.isLoaded() ? 1.0f : 0.0f);
    loaded(n);
    return took;
}

void CSlotBank::loaded(int n) {
    setLedFor(n);
    // Only the current slot is raised. When a dialog answers at once inside select(), the new slot
    // is not current yet and gets its gain from the morph steps or morphEnd() instead.
    if (slot(n).isLoaded() && n == currentIndex()) gains[std::size_t(n)].store(1.0f, kRelaxed);
    requestReposition();
}

// Reads the tempo back from the current slot, since up, down and original are worked out there and
// the input value alone does not give the result. Empty slots are skipped.
void CSlotBank::propagateTempo() {
    const float t = currentSlot()->playbackTempo();
    for (int n = 0; n < slotCount(); ++n)
        if (slot(n).isLoaded()) notify(&slot(n), CSampleSlot::kSetTempo, t);
}

// ---- inputs ----

float CSlotBank::input(int n, float v) {
    // Input numbers are passed on unchanged, so the bank's must stay equal to the slot's for the
    // inputs they share.
    CSampleSlot* cur = currentSlot();
    switch (n) {
    case kPlayStop:
        // Play and stop go to the whole grid, not just the audible slot; the gains decide what is
        // heard.
        for (int k = 0; k < slotCount(); ++k) notify(&slot(k), CSampleSlot::kPlayStop, v);
        requestReposition();
        break;
    case kRepeats:
        notify(cur, n, v);
        requestReposition();
        break;
    case kTempoUp:
    case kTempoDown:
    case kOriginal:
    case kSetTempo:
        notify(cur, n, v);
        propagateTempo();
        break;
    case kLoad:
        if (mayOpenDialog())
            loadCurrent();
        else
            pendingLoad.store(currentIndex(), kRelaxed);
        break;
    case kSetButtonRing:
        setRing(v);
        break;
    case kSelect:
        select(v);
        break;
    default:
        // 2, 8, 10 to 12 act on the current slot; 13 to 18 reach it and do nothing.
        notify(cur, n, v);
        break;
    }
    return 0.0f;
}

void CSlotBank::select(float v) {
    const int count = slotCount();
    // Turns the ring value back into a grid place. With 2 rows and 3 columns, 0.6 gives x = 3,
    // column int(1.5) = 1 and row 3 - 2 = 1. A value that is not finite selects slot 0, and the
    // clamps below hold results outside the grid to its edges.
    const float x = (std::isfinite(v) ? v : 0.0f) * float(count - 1);
    int j = int(x / float(rowCount));
    int i = int(x - float(j) * float(rowCount));
    j = std::clamp(j, 0, columnCount - 1);
    i = std::clamp(i, 0, rowCount - 1);
    // Choosing the current slot again copies nothing and opens no dialog, even when it is empty.
    // readState() relies on this.
    if (i == currentRow() && j == currentColumn()) {
        requestReposition();
        return;
    }
    // The old slot's state is read before the dialog can run and before the current index moves.
    // The old slot is not stopped here; it goes silent through its gain.
    const int oldIndex = currentIndex();
    CSampleSlot& old = slot(oldIndex);
    const float position = old.positionFraction();
    const bool wasPlaying = old.isLoaded() && old.isPlaying();
    const std::int32_t oldRepeats = old.repeats();
    const std::int32_t oldOffset = old.syncOffset();

    const int newIndex = i + j * rowCount;
    CSampleSlot& chosen = slot(newIndex);
    bool deferredLoad = false;
    if (!chosen.isLoaded()) {
        // A modal dialog may only run on the user-interface thread; from the
        // audio thread the slot is selected now and the dialog asked for.
        if (mayOpenDialog())
            chosen.requestLoad([this, newIndex](bool) { loaded(newIndex); });
        else
            deferredLoad = true;
    }
    requestVisibility(oldIndex, kHide);

    const bool morph = morphEnabled && applying.load(kRelaxed);
    curRow.store(i, kRelaxed);
    curColumn.store(j, kRelaxed);
    if (morph) {
        // Each step is the remaining distance divided by the step count, starting from the present
        // gain, so a morph that interrupts another begins without a jump. With 4 steps, a slot at
        // 1 gets -0.25 and the new one at 0 gets +0.25. Only switches made while applying can
        // fade.
        const float steps = float(std::max<std::int32_t>(morphSteps, 1));
        for (int k = 0; k < count; ++k) {
            const float g = gain(k);
            gainSteps[std::size_t(k)].store(k == newIndex ? (1.0f - g) / steps : -g / steps, kRelaxed);
        }
    } else {
        morphEnd();
    }
    if (onUiThread())
        chosen.updateInfoText();
    else
        pendingInfoText.store(true, kRelaxed);

    // Repeats first: a change of repeats restarts the run, and the phase
    // must survive the switch whatever the new slot's repeats were.
    if (!applying.load(kRelaxed)) {
        notify(&chosen, CSampleSlot::kRepeats, float(oldRepeats));
        notify(&chosen, CSampleSlot::kSyncOffset, float(oldOffset) / float(CSampleSlot::kMaxSyncOffset));
    }
    // Sent while applying too, so a pattern change also keeps the phase.
    notify(&chosen, CSampleSlot::kSetPosition, position);
    notify(&chosen, CSampleSlot::kPlayStop, wasPlaying ? 1.0f : 0.0f);
    notify(&chosen, CSampleSlot::kRefresh, 0.0f);
    requestVisibility(newIndex, kShow);
    pointSequencer(&chosen);
    setLedFor(newIndex);
    if (deferredLoad) pendingLoad.store(newIndex, kRelaxed);
    requestReposition();
}

// ---- stored item ----

void CSlotBank::apply(CSnapshot* s) {
    const bool given = snapshot.holds(s);
    const CBankSnapshot* own = &snapshot.adopt(s);
    applying.store(true, kRelaxed);
    // During a state operation the selection is only put aside in saved; no slot is switched.
    if (stateOperation()) {
        saved = given ? *own : CBankSnapshot{};
    } else if (given) {
        setRing(
            ringValue(std::clamp(own->column, 0, columnCount - 1), std::clamp(own->row, 0, rowCount - 1)));
        // currentSlot() is asked again after the ring has moved, so the values go to the slot just
        // selected. select() left them out because applying is set. The offset travels as a
        // fraction of its maximum: 16 of 64 is sent as 0.25.
        notify(currentSlot(), CSampleSlot::kRepeats, float(std::max(own->repeats, 1)));
        notify(currentSlot(), CSampleSlot::kSyncOffset,
               float(std::clamp(own->syncOffset, 0, CSampleSlot::kMaxSyncOffset)) /
                   float(CSampleSlot::kMaxSyncOffset));
    } else {
        // Without a bank snapshot the first slot is selected and the offset cleared, but the
        // repeats stay as they are.
        setRing(0.0f);
        notify(currentSlot(), CSampleSlot::kSyncOffset, 0.0f);
    }
    applying.store(false, kRelaxed);
    requestReposition();
}

CSnapshot* CSlotBank::clone(const CSnapshot* s) {
    // Anything but a bank's snapshot copies as the defaults.
    CBankSnapshot* copy = snapshot.cloneOf(s);
    return copy ? copy : new CBankSnapshot;
}

CSnapshot* CSlotBank::capture() {
    CBankSnapshot* own = &snapshot.current();
    // Mirrors apply(): a state operation gets back the selection put aside, not the live one.
    if (stateOperation()) {
        *own = saved;
    } else {
        own->column = currentColumn();
        own->row = currentRow();
        own->repeats = currentSlot()->repeats();
        own->syncOffset = currentSlot()->syncOffset();
    }
    return own;
}

void CSlotBank::release(CSnapshot* s) {
    snapshot.release(s);
}

// Advances the gains by one step; the clamp stops extra calls from running past 0 or 1.
void CSlotBank::morphStep() {
    for (int k = 0; k < slotCount(); ++k) {
        const float g = gain(k) + gainSteps[std::size_t(k)].load(kRelaxed);
        gains[std::size_t(k)].store(std::clamp(g, 0.0f, 1.0f), kRelaxed);
    }
}

// Sets exact end values, so rounding left over from the steps cannot keep an old slot faintly
// audible. Also serves as the immediate switch when there is no morph.
void CSlotBank::morphEnd() {
    const int cur = currentIndex();
    for (int k = 0; k < slotCount(); ++k) {
        gainSteps[std::size_t(k)].store(0.0f, kRelaxed);
        gains[std::size_t(k)].store(k == cur ? 1.0f : 0.0f, kRelaxed);
    }
}

// The order is repeats, offset, row, column, as readRecord() expects. writeState() uses a
// different order, so the two layouts cannot be exchanged.
void CSlotBank::writeSelection(const CBankSnapshot& s, CRecordWriter& out) const {
    out.i32(s.repeats);
    out.i32(s.syncOffset);
    out.i32(s.row);
    out.i32(s.column);
}

void CSlotBank::writeRecord(CRecordWriter& out) {
    if (programOnly) return;
    writeSelection(saved, out);
}

void CSlotBank::writeRecordOf(const CSnapshot* s, CRecordWriter& out) {
    if (programOnly) return;
    // Only a state operation's apply keeps the selection aside; any other
    // switches slots and leaves the saved one as it is.
    const CBankSnapshot fresh;
    const CBankSnapshot* own = snapshot.as(s);
    writeSelection(stateOperation() ? (own ? *own : fresh) : saved, out);
}

void CSlotBank::readRecord(CRecordReader& in) {
    // Nothing is read when programOnly is set, just as nothing is written; the flag must match on
    // both sides or the records that follow would shift.
    if (programOnly) return;
    // Read into a local first, so a record that ends early leaves saved untouched.
    CBankSnapshot r;
    r.repeats = in.i32();
    r.syncOffset = in.i32();
    r.row = in.i32();
    r.column = in.i32();
    if (!in.failed()) saved = r;
}

// ---- state section ----

void CSlotBank::writeState(CRecordWriter& out) {
    // Goes row by row, unlike the slot numbering, and stores no grid size. readState() must walk
    // the same way over a grid of the same size.
    for (int i = 0; i < rowCount; ++i)
        for (int j = 0; j < columnCount; ++j) slotAt(i, j).writeRecord(out);
    out.i32(currentColumn());
    out.i32(currentRow());
    out.i32(currentSlot()->repeats());
    out.i32(currentSlot()->syncOffset());
}

void CSlotBank::readState(CRecordReader& in) {
    for (int i = 0; i < rowCount; ++i) {
        for (int j = 0; j < columnCount; ++j) {
            slotAt(i, j).readRecord(in);
            setLedFor(i + j * rowCount);
        }
    }
    const std::int32_t column = in.i32();
    const std::int32_t row = in.i32();
    const std::int32_t repeats = in.i32();
    const std::int32_t offset = in.i32();
    // By now the slots and LEDs have been restored; a failure here only leaves selection and gains
    // as they were.
    if (in.failed()) return;
    // Set before the ring moves, so the select() it leads to finds the slot already current and
    // returns early, with no load dialog for an empty slot and no state carried over from the old
    // one. An index outside the grid becomes 0 rather than the nearest edge.
    curColumn.store(column >= 0 && column < columnCount ? column : 0, kRelaxed);
    curRow.store(row >= 0 && row < rowCount ? row : 0, kRelaxed);
    applying.store(true, kRelaxed);
    setRing(ringValue(currentColumn(), currentRow()));
    notify(currentSlot(), CSampleSlot::kRepeats, float(std::max(repeats, 1)));
    notify(currentSlot(), CSampleSlot::kSyncOffset,
           float(std::clamp(offset, 0, CSampleSlot::kMaxSyncOffset)) / float(CSampleSlot::kMaxSyncOffset));
    applying.store(false, kRelaxed);
    // Gains are set whether or not the editor has ever been open, so that a
    // restored session sounds without it.
    const int cur = currentIndex();
    // Since select() returned early, the gains, visibility, info text and sequencer pointer it
    // would have set are set here. Clearing the steps also ends a morph still under way.
    for (int k = 0; k < slotCount(); ++k) {
        gainSteps[std::size_t(k)].store(0.0f, kRelaxed);
        gains[std::size_t(k)].store(k == cur ? 1.0f : 0.0f, kRelaxed);
        requestVisibility(k, k == cur ? kShow : kHide);
    }
    currentSlot()->updateInfoText();
    pointSequencer(currentSlot());
}
