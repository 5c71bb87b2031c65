#pragma once

#include "platform/sys/file_dialog.h"

#include <functional>
#include <string>

class COptionsDialog;

// Where an instance's dialogs appear while its editor is open on a window
// that cannot show the system's own dialogs (X11, a headless parent): drawn
// inside the editor, above the panel. Every call is [ui], returns at once,
// and the outcome arrives later through the callback. With no host
// installed the system's modal dialogs are used where there are any
// (Windows), and otherwise the request is cancelled at once.
class CDialogHost {
public:
    using FileDialogDone = std::function<void(const vx::sys::FileDialogResult&)>;

    virtual ~CDialogHost() = default;
    // The options dialog over the panel; dialog.ended() is called when it closes.
    virtual void showOptions(COptionsDialog& dialog) = 0;
    // The loop browser; request's callbacks run while it is shown, done once at the end.
    virtual void showFileDialog(const vx::sys::FileDialogRequest& request, FileDialogDone done) = 0;
    // A message box with an OK button.
    virtual void showMessage(const std::string& text, const std::string& caption) = 0;
};
