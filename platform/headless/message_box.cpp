#include "platform/sys/message_box.h"

#include <cstdio>

namespace vx::sys::detail {

// Nobody can press a button here: the first one is the answer.
int showMessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    if (headlessOutput()) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (buttons == kMbYesNo) return kIdYes;
    return kIdOk;
}

} // namespace vx::sys::detail
