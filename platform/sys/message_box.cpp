/*
 * Keeps a bounded record of message boxes and passes each request on to the backend's box. The
 * text is recorded before the box is shown, so it can be read while the box is still open. The
 * mutex is held only while the list is touched, not while a box waits for the user.
 */
#include "platform/sys/message_box.h"

#include "platform/sys/modal.h"

#include <cstdlib>
#include <mutex>

namespace vx::sys {
namespace {
std::mutex recordLock;
std::vector<MessageRecord>& record() {
    static std::vector<MessageRecord> r;
    return r;
}
} // namespace

void recordMessage(const std::string& text, const std::string& caption, unsigned buttons) {
    std::lock_guard<std::mutex> lock(recordLock);
    // A host session may run for days: only the newest boxes are kept.
    auto& r = record();
    // Makes room before the push: with 64 boxes kept, 64 - 64 + 1 = 1 goes from the front, and the
    // push brings the size back to 64.
    if (r.size() >= kKeptMessages)
        r.erase(r.begin(), r.begin() + std::ptrdiff_t(r.size() - kKeptMessages + 1));
    r.push_back({text, caption, buttons});
}

int messageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    CModalScope modal;
    recordMessage(text, caption, buttons);
    return detail::showMessageBox(text, caption, buttons);
}

std::vector<MessageRecord> recordedMessages() {
    std::lock_guard<std::mutex> lock(recordLock);
    return record();
}

void clearRecordedMessages() {
    std::lock_guard<std::mutex> lock(recordLock);
    record().clear();
}

bool detail::headlessOutput() {
    const char* v = std::getenv("VORNIX_HEADLESS");
    // Only the variable's presence counts: VORNIX_HEADLESS=0 turns headless output on as well.
    return v != nullptr;
}

} // namespace vx::sys
