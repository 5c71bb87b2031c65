#include "platform/sys/file_dialog.h"

namespace vx::sys::detail {

// The dialog with its selection-change notification comes with the editor;
// until then it is cancelled at once.
FileDialogResult showOpenFileDialog(const FileDialogRequest& request) {
    if (request.onClose) request.onClose();
    return {};
}

} // namespace vx::sys::detail
