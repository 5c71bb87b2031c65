#pragma once

// A view that types, as an edit field does: a press gives it the focus, and
// it keeps the characters that reach it. For the backends' keyboard tests.
#include "platform/gui/view.h"

#include <string>

namespace vxtest {

class CTypingView : public vx::gui::CView {
public:
    bool needsKeyboard() const override { return true; }
    void onLeftDown(vx::gui::CPoint, unsigned) override { setFocus(); }
    bool onKeyDown(int key, unsigned) override {
        typed += char(key);
        return true;
    }
    std::string typed;
};

} // namespace vxtest
