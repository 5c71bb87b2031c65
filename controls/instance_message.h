#pragma once

#include "controls/dialog_host.h"

#include <string>

// [ui] A message box with an OK button for one instance: inside its editor
// when the editor shows the instance's dialogs (host not null), the
// system's box otherwise. Recorded either way (vx::sys::recordedMessages).
void showInstanceMessage(CDialogHost* host, const std::string& text, const std::string& caption);
