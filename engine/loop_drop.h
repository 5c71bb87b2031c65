#pragma once

#include "platform/gui/geometry.h"

#include <string>
#include <vector>

class CEngine;

// Loop files dropped on the panel: which place a point of the panel is (the
// waveform display or a cell of the slot grid), whether the files dragged
// there would be taken, and their loading into the slots. No window code:
// the editor's surface asks it for every drag message in panel coordinates.
class CLoopDrop {
public:
    enum class Place { kNone, kWaveform, kSlot };
    struct Target {
        Place place = Place::kNone;
        int slot = -1;         // the slot the first file goes to
        vx::gui::CRect area{}; // what is highlighted, panel coordinates
    };
    struct Plan {
        Target target;
        bool accepted = false;
        std::vector<int> slots; // per file taken, in order
    };

    explicit CLoopDrop(CEngine& owner) : engine(owner) {}

    // [ui] The place at a panel point (the waveform display stands for the
    // current slot).
    Target targetAt(vx::gui::CPoint p) const;
    // [ui] Whether a dragged path is a loop file: its name ends in ".wav" in
    // any letter case and it is no folder.
    static bool isLoopFile(const std::string& path);
    // [ui] What a drop of files at p would do. One file on the waveform goes
    // to the current slot; files on the grid fill the slots from the one under
    // the pointer on, those beyond the last slot are left out. Refused when
    // nothing is under p, a file is no loop file, or several go to the
    // waveform.
    Plan plan(vx::gui::CPoint p, const std::vector<std::string>& files) const;
    // [ui] Loads the files as plan says, through the load dialog's path (a
    // file that fails shows its message and leaves its slot as it was); on
    // the grid the slot under the pointer is then selected as a click would,
    // when it holds a loop. True when every file taken was loaded.
    bool drop(vx::gui::CPoint p, const std::vector<std::string>& files);

private:
    CEngine& engine;
};
