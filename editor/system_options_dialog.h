#pragma once

class COptionsDialog;

namespace vx::editor {

// [ui] Runs the system's own modal options dialog over the editor, driving
// the model, and returns when it has ended; false when nothing was shown.
// Windows only: elsewhere the editor draws the dialog itself.
bool runSystemOptionsDialog(COptionsDialog& dialog);

} // namespace vx::editor
