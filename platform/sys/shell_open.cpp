/*
 * Records each request to open a document, then hands it to the backend unless capture is on or
 * the run is headless. One mutex guards both the list and the capture flag.
 */
#include "platform/sys/shell_open.h"

#include "platform/sys/message_box.h"

#include <mutex>

namespace vx::sys {
namespace {
std::mutex recordLock;
std::vector<DocumentRecord>& record() {
    static std::vector<DocumentRecord> r;
    return r;
}
bool capture = false;
} // namespace

void openDocument(const std::string& folder, const std::string& file) {
    bool launch = true;
    {
        std::lock_guard<std::mutex> lock(recordLock);
        record().push_back({folder, file});
        // Decided under the lock because setDocumentCapture() may change the flag from another
        // thread. The launch itself waits until the lock is released, so a slow system call does
        // not hold up readers of the record.
        launch = !capture && !detail::headlessOutput();
    }
    if (launch) detail::launchDocument(folder, file);
}

std::vector<DocumentRecord> recordedDocuments() {
    std::lock_guard<std::mutex> lock(recordLock);
    return record();
}

void clearRecordedDocuments() {
    std::lock_guard<std::mutex> lock(recordLock);
    record().clear();
}

void setDocumentCapture(bool on) {
    std::lock_guard<std::mutex> lock(recordLock);
    capture = on;
}

} // namespace vx::sys
