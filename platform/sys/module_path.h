#pragma once

#include <string>

namespace vx::sys {

// Full path (UTF-8) of the library or program this code was loaded from: the
// plug-in file inside a host. Empty when the system cannot tell.
std::string modulePath();

} // namespace vx::sys
