/*
 * Draws and edits one line of text held by the base control, with a caret index and a flag for the
 * whole text being selected. Keys that change the text build the new string and hand it to edit(),
 * which stores it and reports it through onChange. setValue() stores text without that report. The
 * caret counts the bytes before it, from 0 to the text's size, so each path that replaces the text
 * also sets the caret.
 */
#include "editor/dialogs/edit_field.h"

#include "editor/dialogs/dialog_style.h"

#include <algorithm>
#include <cstdlib>

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

void CEditField::setValue(const std::string& t) {
    setText(t);
    caretAt = t.size();
    wholeSelected = false;
    invalidate(false);
}

void CEditField::selectAll() {
    wholeSelected = true;
    caretAt = text().size();
    invalidate(false);
}

int CEditField::textLeft() const {
    return clientRect().left + 3;
}

// Measures each prefix of the text and takes the end nearest to x. With prefix widths 0, 6 and 12,
// a click 4 pixels into the text is 4, 2 and 8 away and gives index 1; a tie, as at 3 pixels,
// keeps the earlier index.
std::size_t CEditField::caretAtX(int x) const {
    const std::string& t = text();
    std::size_t best = 0;
    int bestDistance = std::abs(x - textLeft());
    for (std::size_t i = 1; i <= t.size(); ++i) {
        const int d = std::abs(x - (textLeft() + textWidth(t.substr(0, i))));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void CEditField::edit(const std::string& t, std::size_t newCaret) {
    wholeSelected = false;
    caretAt = std::min(newCaret, t.size());
    // Compared before setText(), after which the two would be equal. The handler is called last,
    // from a copy, so it may replace onChange while it runs.
    const bool changed = t != text();
    setText(t);
    invalidate(false);
    if (changed)
        if (auto f = onChange) f(t);
}

void CEditField::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    dc.fill(r, enabled() ? kWell : kFace);
    outline(dc, r, hasFocus() ? kAccent : enabled() ? kWellEdge : kGroupLine);
    const int top = r.top + (r.height() - kLineHeight) / 2;
    const CRect box{textLeft(), top, r.right - 2, top + kLineHeight};
    if (allSelected() && hasFocus()) {
        // Text wider than the box has its highlight cut at the box; likewise a caret further right
        // is drawn in the last column.
        const int w = std::min(textWidth(text()), box.width());
        dc.fill({box.left - 1, box.top, box.left + w + 1, box.bottom}, kSelection);
    }
    dc.text(text(), box, enabled() ? (allSelected() && hasFocus() ? kSelectionText : kText) : kTextDisabled,
            false, kTextHeight);
    if (hasFocus() && !allSelected()) {
        const int x = std::min(box.right - 1, box.left + textWidth(text().substr(0, caretAt)));
        dc.fill({x, box.top, x + 1, box.bottom}, kFocus);
    }
}

void CEditField::onLeftDown(CPoint p, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    wholeSelected = false;
    caretAt = caretAtX(p.x);
    invalidate(false);
}

void CEditField::onLeftDoubleClick(CPoint, unsigned) {
    if (!enabled()) return;
    focusOnPress();
    selectAll();
}

void CEditField::onKillFocus() {
    wholeSelected = false;
    CDialogControl::onKillFocus();
}

bool CEditField::onKeyDown(int key, unsigned) {
    if (!enabled()) return false;
    const std::string& t = text();
    // Read first, because the cases below clear wholeSelected. False for an empty text.
    const bool all = allSelected();
    switch (key) {
    case vx::gui::kKeyBackspace:
        if (all)
            edit("", 0);
        else if (caretAt > 0)
            edit(t.substr(0, caretAt - 1) + t.substr(caretAt), caretAt - 1);
        return true;
    case vx::gui::kKeyDelete:
        if (all)
            edit("", 0);
        else if (caretAt < t.size())
            edit(t.substr(0, caretAt) + t.substr(caretAt + 1), caretAt);
        return true;
    case vx::gui::kKeyLeft:
        wholeSelected = false;
        // With the whole text selected, Left goes to the start instead of one step back.
        if (caretAt > 0 && !all) --caretAt;
        if (all) caretAt = 0;
        invalidate(false);
        return true;
    case vx::gui::kKeyRight:
        wholeSelected = false;
        // selectAll() left the caret at the end, so with everything selected Right just drops the
        // selection and stays there.
        caretAt = std::min(t.size(), caretAt + 1);
        invalidate(false);
        return true;
    case vx::gui::kKeyHome:
        wholeSelected = false;
        caretAt = 0;
        invalidate(false);
        return true;
    case vx::gui::kKeyEnd:
        wholeSelected = false;
        caretAt = t.size();
        invalidate(false);
        return true;
    default:
        break;
    }
    if (key < 32 || key > 126) return false;
    // Refused characters are taken all the same, so they do not reach the panel.
    if (digits && (key < '0' || key > '9')) return true;
    const std::string kept = all ? std::string() : t;
    const std::size_t at = all ? 0 : caretAt;
    // A selected text counts as already removed: a full field of 255 characters, all selected,
    // still takes a "5" and ends as "5" with the caret at 1.
    if (kept.size() >= maxLength) return true;
    edit(kept.substr(0, at) + char(key) + kept.substr(at), at + 1);
    return true;
}
