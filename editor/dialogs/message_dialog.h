#pragma once

#include "editor/dialogs/dialog_window.h"

#include <string>

// A message box: the caption in the title bar, the text wrapped over as
// many lines as it needs, and an OK button (Enter and Escape press it too).
class CMessageDialog : public CDialogWindow {
public:
    static constexpr int kTextWidth = 330;

    CMessageDialog(const std::string& text, const std::string& caption);
    const std::string& message() const { return body; }
    void build() override;

private:
    static int heightFor(const std::string& text);
    std::string body;
};
