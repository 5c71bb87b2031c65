#pragma once

#include <span>

// Room for labels in a dialog laid out for another font. A dialog template's
// widths were chosen for the font it names; the font a dialog really gets
// can be wider, and a label (a static, or a check box's or radio button's
// text) would then be cut. fitLabels widens such a label where it stands;
// where its text would run under the next control of its row, that control
// and everything after it in the same group box (the controls below it in
// its column too) move right by as much; a group box widens when what it holds
// would reach its edge, and the group boxes that ended together still end
// together.
namespace vx::editor {

struct FitControl {
    // The control's window rectangle in the dialog's client area (pixels).
    int left = 0, top = 0, right = 0, bottom = 0;
    bool groupBox = false;
    // The window width its label needs; 0 for a control without one.
    int neededWidth = 0;
};

// [any] Moves and widens the controls in place; returns how much wider the
// dialog's client area must become (0 when everything already fits). gap is
// the room left between a widened label and the control it pushes.
int fitLabels(std::span<FitControl> controls, int gap);

} // namespace vx::editor
