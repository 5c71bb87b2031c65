/*
 * Maps a point of the panel to a drop target, decides which dragged files it would take, and loads
 * them. The work runs in three stages: targetAt finds the place, plan turns the place and the
 * paths into a list of slots, and drop follows that list. Drag feedback and the drop itself can
 * share plan, so what is shown matches what is done. The class keeps no state between calls beyond
 * its engine reference.
 */
#include "engine/loop_drop.h"

#include "engine/engine.h"
#include "platform/sys/file_io.h"

#include <algorithm>
#include <cctype>

using vx::gui::CPoint;
using vx::gui::CRect;

CLoopDrop::Target CLoopDrop::targetAt(CPoint p) const {
    CSlotBank& bank = engine.loops.bank;
    const CRect wave = CRect::sized(CSlotBank::kDisplayX, CSlotBank::kDisplayY, CSlotBank::kDisplayWidth,
                                    CSlotBank::kDisplayHeight);
    if (wave.contains(p.x, p.y)) return {Place::kWaveform, bank.currentIndex(), wave};
    // The grid's cells: slot n at row n mod rows across, column n div rows down.
    const int count = std::min(bank.slotCount(), int(CEngineControls::kSlots));
    // Cells are one pitch wide and high, so neighbours adjoin and a point between two buttons
    // still hits a slot. With rows() at 4, slot 6 sits two pitches across and one down.
    for (int n = 0; n < count; ++n) {
        const CRect cell = CRect::sized(CSlotBank::kButtonX + CSlotBank::kButtonPitchX * (n % bank.rows()),
                                        CSlotBank::kButtonY + CSlotBank::kButtonPitchY * (n / bank.rows()),
                                        CSlotBank::kButtonPitchX, CSlotBank::kButtonPitchY);
        if (cell.contains(p.x, p.y)) return {Place::kSlot, n, cell};
    }
    return {};
}

bool CLoopDrop::isLoopFile(const std::string& path) {
    static constexpr char kEnding[] = ".wav";
    constexpr std::size_t n = sizeof kEnding - 1;
    // A path of four characters or fewer has no name before the ending; this also keeps the read
    // of the character before it in bounds.
    if (path.size() <= n) return false;
    const char* tail = path.c_str() + path.size() - n;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kEnding[i]) return false;
    // Only the name: ".wav" alone after a separator names nothing.
    const char before = path[path.size() - n - 1];
    if (before == '/' || before == '\\') return false;
    return !vx::sys::isFolder(path);
}

CLoopDrop::Plan CLoopDrop::plan(CPoint p, const std::vector<std::string>& files) const {
    Plan plan;
    plan.target = targetAt(p);
    if (plan.target.place == Place::kNone || files.empty()) return plan;
    // One unsuitable path refuses the whole drop, even if it would have been left out for lack of
    // slots.
    if (!std::all_of(files.begin(), files.end(), isLoopFile)) return plan;
    if (plan.target.place == Place::kWaveform) {
        if (files.size() != 1) return plan;
        plan.slots.push_back(plan.target.slot);
    } else {
        // Clamped as in targetAt. With 16 slots and four files dropped on slot 14, last is 15 and
        // slots becomes 14, 15: two files are left out.
        const int last = std::min(engine.loops.bank.slotCount(), int(CEngineControls::kSlots)) - 1;
        for (int n = plan.target.slot; n <= last && plan.slots.size() < files.size(); ++n)
            plan.slots.push_back(n);
    }
    plan.accepted = true;
    return plan;
}

bool CLoopDrop::drop(CPoint p, const std::vector<std::string>& files) {
    const Plan what = plan(p, files);
    if (!what.accepted) return false;
    CSlotBank& bank = engine.loops.bank;
    bool all = true;
    // slots[i] belongs to files[i]; a failed load is remembered but the rest still load.
    for (std::size_t i = 0; i < what.slots.size(); ++i)
        if (!bank.loadDropped(what.slots[i], files[i])) all = false;
    // Must follow the loads, since isLoaded has to see their result.
    if (what.target.place == Place::kSlot) {
        const int first = what.target.slot;
        // An empty slot selected would open the load dialog: only a loop is selected.
        if (first != bank.currentIndex() && bank.slot(first).isLoaded())
            engine.controls.slotButtons[std::size_t(first)].leftButtonDown();
    }
    // The other slots' loads wrote their own lines.
    bank.currentSlot()->updateInfoText();
    return all;
}
