#pragma once

#include "editor/dialogs/dialog_control.h"

#include <string>
#include <vector>

// A line of text, or several when it is wrapped (message boxes).
class CStaticText : public CDialogControl {
public:
    // Wrapped text breaks at spaces to fit the width; lines end at '\n' too.
    void setWrapped(bool on) { wrap = on; }
    void setCentred(bool on) { centre = on; }
    // The lines the text takes at a width (what a wrapped text shows).
    static std::vector<std::string> lines(const std::string& text, int width);

    void onPaint(vx::gui::CDrawContext& dc) override;

private:
    bool wrap = false;
    bool centre = false;
};
