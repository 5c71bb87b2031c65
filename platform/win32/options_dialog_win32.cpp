#include "platform/sys/options_dialog.h"

namespace vx::sys {

// The options dialog is drawn inside the editor here, when at all.
bool runOptionsDialog(COptionsDialog&) {
    return false;
}

} // namespace vx::sys
