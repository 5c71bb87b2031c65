/*
 * Answers a request for a file from a queue of scripts or, when that is empty, from the backend's
 * dialog, and notes each request on the way. One mutex guards the queue, the counter and the last
 * folder. It is released before the callbacks or the backend run, so these may call the functions
 * here.
 */
#include "platform/sys/file_dialog.h"

#include "platform/sys/modal.h"

#include <deque>
#include <mutex>

namespace vx::sys {
namespace {
std::mutex dialogLock;
std::deque<FileDialogScript>& scripts() {
    static std::deque<FileDialogScript> q;
    return q;
}
int opened = 0;
std::string lastFolder;
} // namespace

FileDialogResult openFileDialog(const FileDialogRequest& request) {
    // Covers the whole call, scripted answers included, and ends on every return path.
    CModalScope modal;
    FileDialogScript script;
    bool scripted = false;
    {
        // The script is copied out because a callback below may queue or clear scripts, and
        // dialogLock is not recursive.
        std::lock_guard<std::mutex> lock(dialogLock);
        ++opened;
        lastFolder = request.initialFolder;
        if (!scripts().empty()) {
            script = scripts().front();
            scripts().pop_front();
            scripted = true;
        }
    }
    if (!scripted) return detail::showOpenFileDialog(request);
    // Empty selections are skipped, which keeps the promise that onSelectionChange never gets an
    // empty path.
    for (const std::string& s : script.selections)
        if (!s.empty() && request.onSelectionChange) request.onSelectionChange(s);
    if (request.onClose) request.onClose();
    return script.result;
}

void queueFileDialogScript(const FileDialogScript& script) {
    std::lock_guard<std::mutex> lock(dialogLock);
    scripts().push_back(script);
}

int openedFileDialogs() {
    std::lock_guard<std::mutex> lock(dialogLock);
    return opened;
}

std::string lastFileDialogFolder() {
    std::lock_guard<std::mutex> lock(dialogLock);
    return lastFolder;
}

void clearFileDialogRecord() {
    std::lock_guard<std::mutex> lock(dialogLock);
    scripts().clear();
    opened = 0;
    lastFolder.clear();
}

} // namespace vx::sys
