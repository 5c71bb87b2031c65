#pragma once

#include "platform/gui/resources.h"

#include <string_view>

namespace vx::gui {

// [any] A file embedded at build time by its path below resources/
// ("fonts/DejaVuSans.ttf", "skin/3000.bmp"), or empty. The bytes are
// followed by a zero byte that size does not count.
CResourceData embeddedResource(std::string_view name);

} // namespace vx::gui
