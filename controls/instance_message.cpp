/*
 * Shows a message through the given host, recording it first, or in the system's box when host is
 * null.
 */
#include "controls/instance_message.h"

#include "platform/sys/message_box.h"

void showInstanceMessage(CDialogHost* host, const std::string& text, const std::string& caption) {
    if (!host) {
        vx::sys::messageBox(text, caption, vx::sys::kMbOk);
        return;
    }
    vx::sys::recordMessage(text, caption, vx::sys::kMbOk);
    host->showMessage(text, caption);
}
