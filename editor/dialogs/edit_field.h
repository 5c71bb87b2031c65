#pragma once

#include "editor/dialogs/dialog_control.h"

#include <cstddef>
#include <functional>
#include <string>

// A single-line text field with a caret: typing inserts at the caret,
// Backspace and Delete remove, the arrows, Home and End move it, a click
// places it. Reaching it with Tab (or a double click) selects the whole
// text, which the next key then replaces. A digits-only field refuses
// every other character. onChange runs after every edit.
class CEditField : public CDialogControl {
public:
    std::function<void(const std::string& text)> onChange;
    void setDigitsOnly(bool on) { digits = on; }
    void setMaxLength(std::size_t n) { maxLength = n; }
    // Calls no handler; the caret goes to the end.
    void setValue(const std::string& t);
    std::size_t caret() const { return caretAt; }
    bool allSelected() const { return wholeSelected && !text().empty(); }
    void selectAll();

    bool takesFocus() const override { return true; }
    // Typing: the keyboard is ours while the field has it.
    bool needsKeyboard() const override { return true; }
    void focusedByTab() override { selectAll(); }
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    bool onKeyDown(int key, unsigned flags) override;
    void onKillFocus() override;

private:
    void edit(const std::string& t, std::size_t newCaret);
    std::size_t caretAtX(int x) const;
    int textLeft() const;

    bool digits = false;
    bool wholeSelected = false;
    std::size_t caretAt = 0;
    std::size_t maxLength = 255;
};
