/*
 * Prints a status text to stderr in headless runs and otherwise does nothing.
 */
#include "platform/sys/status_line.h"

#include "platform/sys/message_box.h"

#include <cstdio>

namespace vx::sys {

void statusLine(const std::string& text) {
    if (detail::headlessOutput()) std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace vx::sys
