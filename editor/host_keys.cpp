/*
 * Translates a host's key codes and modifier bits into the window tree's own, by table search and
 * bit tests, keeping no state.
 */
#include "editor/host_keys.h"

#include "platform/gui/view.h"

#include <iterator>

namespace vx::editor {
namespace {
struct KeyPair {
    int host;
    int view;
};
constexpr KeyPair kKeys[] = {
    {kHostBack, gui::kKeyBackspace}, {kHostTab, gui::kKeyTab},       {kHostReturn, gui::kKeyReturn},
    {kHostEnter, gui::kKeyReturn},   {kHostEscape, gui::kKeyEscape}, {kHostSpace, gui::kKeySpace},
    {kHostDelete, gui::kKeyDelete},  {kHostLeft, gui::kKeyLeft},     {kHostRight, gui::kKeyRight},
    {kHostUp, gui::kKeyUp},          {kHostDown, gui::kKeyDown},     {kHostHome, gui::kKeyHome},
    {kHostEnd, gui::kKeyEnd},        {kHostPageUp, gui::kKeyPageUp}, {kHostPageDown, gui::kKeyPageDown},
};
} // namespace

int viewKey(int character, int virtualKey) {
    for (const KeyPair& k : kKeys)
        if (k.host == virtualKey) return k.view;
    // A character counts only without a virtual key: 0x41 with virtualKey 0 returns 0x41, but with
    // a virtual key missing from the table it gives 0.
    if (virtualKey == 0 && character >= 0x20 && character < 0x7f) return character;
    return 0;
}

// Alternate and command bits are dropped: 9 gives shift and control, 2 gives 0.
unsigned viewModifiers(int modifiers) {
    unsigned f = 0;
    if (modifiers & kHostShift) f |= gui::kShift;
    if (modifiers & kHostControl) f |= gui::kControl;
    return f;
}

} // namespace vx::editor
