#include "platform/sys/file_dialog.h"

namespace vx::sys::detail {

// No one to choose a file: the dialog is cancelled at once.
FileDialogResult showOpenFileDialog(const FileDialogRequest& request) {
    if (request.onClose) request.onClose();
    return {};
}

} // namespace vx::sys::detail
