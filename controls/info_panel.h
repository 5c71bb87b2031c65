#pragma once

#include <string>

// The text line at the top of the editor ("Playing: ..."). Without an editor
// window it is still kept, and a headless run prints each new line.
class CInfoPanel {
public:
    // [ui]
    void setText(const std::string& line);
    // [ui]
    const std::string& text() const { return current; }

private:
    std::string current;
};
