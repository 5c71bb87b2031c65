#pragma once

// Keys a host hands the editor with effEditKeyDown / effEditKeyUp, in the
// window tree's terms.
namespace vx::editor {

// The host's virtual-key codes (sent in value).
enum HostKey : int {
    kHostBack = 1,
    kHostTab = 2,
    kHostReturn = 4,
    kHostEscape = 6,
    kHostSpace = 7,
    kHostEnd = 9,
    kHostHome = 10,
    kHostLeft = 11,
    kHostUp = 12,
    kHostRight = 13,
    kHostDown = 14,
    kHostPageUp = 15,
    kHostPageDown = 16,
    kHostEnter = 19,
    kHostDelete = 22,
};
// The host's modifier bits (sent in opt).
enum HostModifier : int { kHostShift = 1, kHostAlternate = 2, kHostCommand = 4, kHostControl = 8 };

// The window tree's key for a virtual key, else for a printable character
// (ASCII); 0 for anything the tree has no key for.
int viewKey(int character, int virtualKey);
// The window tree's modifier flags for the host's bits.
unsigned viewModifiers(int modifiers);

} // namespace vx::editor
