#pragma once

#include <string>
#include <vector>

namespace vx::sys {

// [ui] Asks the system to open folder/file with its default program (an
// HTML page: the web browser), folder as working folder, without waiting
// for it. The outcome is not reported: a missing file shows whatever the
// system shows, or nothing.
void openDocument(const std::string& folder, const std::string& file);

// Every document asked for, oldest first. While capture is on (tests) the
// requests are only recorded and nothing is started.
struct DocumentRecord {
    std::string folder;
    std::string file;
};
std::vector<DocumentRecord> recordedDocuments();
void clearRecordedDocuments();
void setDocumentCapture(bool on);

namespace detail {
// The backend's launch.
void launchDocument(const std::string& folder, const std::string& file);
} // namespace detail

} // namespace vx::sys
