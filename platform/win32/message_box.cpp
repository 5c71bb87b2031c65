/*
 * Shows the Windows message box, or in headless runs prints the text and answers at once with the
 * first button.
 */
#include "platform/sys/message_box.h"

#include "platform/win32/wide_text.h"

#include <cstdio>
#include <windows.h>

namespace vx::sys::detail {

int showMessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    // Headless renders under Wine must never wait for a click.
    if (headlessOutput()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return buttons == kMbYesNo ? kIdYes : kIdOk;
    }
    UINT type = MB_OK;
    if (buttons == kMbOkCancel) type = MB_OKCANCEL;
    if (buttons == kMbYesNo) type = MB_YESNO;
    // The system's button ids equal the MessageResult values, so the result needs no mapping.
    // There is no owner window to disable, so MB_TASKMODAL blocks the thread's other top-level
    // windows instead.
    return MessageBoxW(nullptr, win32::widen(text).c_str(), win32::widen(caption).c_str(),
                       type | MB_TASKMODAL);
}

} // namespace vx::sys::detail
