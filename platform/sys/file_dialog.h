#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vx::sys {

// What the open-file dialog is asked for. The callbacks run on the thread
// that opened the dialog while it is shown.
struct FileDialogRequest {
    // Pairs of description and pattern, e.g. {"Wave Files (*.wav)", "*.wav"}.
    std::vector<std::pair<std::string, std::string>> filters;
    // Where browsing starts (empty: wherever the dialog likes).
    std::string initialFolder;
    // The full path of each new selection (never empty).
    std::function<void(const std::string&)> onSelectionChange;
    // The dialog window goes away (OK, Cancel or the close box).
    std::function<void()> onClose;
};

struct FileDialogResult {
    enum Outcome { kOk, kCancelled, kFailed };
    Outcome outcome = kCancelled;
    std::string path; // full path, UTF-8
    std::string name; // file name only
};

// [ui] Runs the open-file dialog modally.
FileDialogResult openFileDialog(const FileDialogRequest& request);

// Scripted answers, used instead of a real dialog while any are queued: each
// selection is reported in turn, then the dialog closes with the result.
struct FileDialogScript {
    std::vector<std::string> selections;
    FileDialogResult result;
};
void queueFileDialogScript(const FileDialogScript& script);
// [any] Dialogs opened so far, the folder the last one was asked to start
// in, and forgetting them and the queue.
int openedFileDialogs();
std::string lastFileDialogFolder();
void clearFileDialogRecord();

namespace detail {
FileDialogResult showOpenFileDialog(const FileDialogRequest& request);
} // namespace detail

} // namespace vx::sys
