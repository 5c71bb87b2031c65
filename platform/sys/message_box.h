#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vx::sys {

enum MessageButtons : unsigned { kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4 };
enum MessageResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// [ui] A modal message box (UTF-8 text); returns the button pressed. Where no
// box can be shown (VORNIX_HEADLESS set, headless backend) the text goes to
// stderr and the first button is the answer.
int messageBox(const std::string& text, const std::string& caption, unsigned buttons = kMbOk);

// Every box asked for, oldest first, so tests can see what a user would have seen.
struct MessageRecord {
    std::string text;
    std::string caption;
    unsigned buttons = kMbOk;
};
// The newest kKeptMessages, oldest first.
constexpr std::size_t kKeptMessages = 64;
std::vector<MessageRecord> recordedMessages();
// Records a box that is shown some other way (inside the editor).
void recordMessage(const std::string& text, const std::string& caption, unsigned buttons = kMbOk);
void clearRecordedMessages();

namespace detail {
// The backend's box.
int showMessageBox(const std::string& text, const std::string& caption, unsigned buttons);
// True when VORNIX_HEADLESS is set: texts go to stderr, one line each.
bool headlessOutput();
} // namespace detail

} // namespace vx::sys
