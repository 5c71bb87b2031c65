#pragma once

#include <string>

namespace vx::sys {

// [ui] A line the user would read on the panel; headless runs (VORNIX_HEADLESS
// set) print it to stderr so that renders show what the instrument says.
void statusLine(const std::string& text);

} // namespace vx::sys
