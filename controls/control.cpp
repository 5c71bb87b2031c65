/*
 * Carries out the shared services of a panel control: its rectangle, redraw requests, host reports
 * and MIDI learning. Redraws, reports and links go through the owner and are dropped without one.
 * The two helpers at the end bring any float, NaN included, into a range.
 */
#include "controls/control.h"

#include "controls/control_owner.h"
#include "controls/midi_learn_map.h"
#include "controls/redraw_queue.h"

void CControl::place(int x, int y, int width, int height) {
    rectLeft = x;
    rectTop = y;
    rectWidth = width;
    rectHeight = height;
}

void CControl::requestRedraw() {
    if (!windowOpen() || engine == nullptr) return;
    if (CRedrawQueue* q = engine->redrawQueue()) q->add(*this);
}

void CControl::invalidateNow() {
    if (!windowOpen() || engine == nullptr) return;
    if (CRedrawQueue* q = engine->redrawQueue()) q->invalidateNow(*this);
}

void CControl::reportToHost(float v) {
    if (parameter >= 0 && engine != nullptr) engine->reportParameterChange(parameter, v);
}

void CControl::learnGesture(CListener& self, bool ctrlHeld) {
    CMidiLearnMap* map = engine ? engine->midiLearnMap() : nullptr;
    if (map == nullptr) return;
    if (ctrlHeld)
        map->unlink(&self);
    else
        map->arm(&self, CMidiLearnMap::kLearnInput);
}

void CControl::relearn(CListener& self, std::int32_t controller) {
    CMidiLearnMap* map = engine ? engine->midiLearnMap() : nullptr;
    if (controller >= 0 && map != nullptr) map->append(&self, CMidiLearnMap::kLearnInput, controller);
    // Stored even when there is no map to link in, so a later save writes the same number.
    self.learnedController.store(controller, std::memory_order_relaxed);
}

float clampUnit(float v) {
    if (!(v >= 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

int truncLimited(float v, int lo, int hi) {
    // The negated test also sends NaN to lo. Both limits come before the cast because converting
    // an out-of-range float to int is undefined.
    if (!(v >= float(lo))) return lo;
    if (v >= float(hi)) return hi;
    return int(v);
}
