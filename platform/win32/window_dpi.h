#pragma once

#include "platform/gui/scale.h"

#include <windows.h>

namespace vx::gui {

// The scale the system shows a window at: its DPI over 96 where the window
// is DPI-aware (per monitor, Windows 10 and later), 100 % where it is not
// (the system stretches an unaware window itself, so drawing it larger too
// would scale it twice) or where the system cannot tell.
CScale windowDpiScale(HWND window);

// The messages a window gets when its DPI changes: a top-level window's, and
// a child's after its parent's.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;

} // namespace vx::gui
