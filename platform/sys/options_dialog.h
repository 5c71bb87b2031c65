#pragma once

class COptionsDialog;

namespace vx::sys {

// [ui] Runs the system's own modal options dialog over the editor, driving
// the model, and returns when it has ended; false when this system has none
// (nothing was shown).
bool runOptionsDialog(COptionsDialog& dialog);

} // namespace vx::sys
