#pragma once

#include "editor/dialogs/dialog_control.h"

#include <functional>
#include <string>
#include <vector>

// A list of single-line items with one selection and a vertical scroll bar
// when the items do not fit: a click selects, a double click activates, the
// arrow, page, Home and End keys move the selection and a letter jumps to
// the next item starting with it; the wheel scrolls kWheelRows a notch and
// leaves the selection. Every change of the selection by the user calls
// onSelectionChange.
class CListBox : public CDialogControl {
public:
    enum Icon { kNoIcon, kFolderIcon, kFileIcon };
    struct Item {
        std::string text;
        int data = 0;
        Icon icon = kNoIcon;
    };
    static constexpr int kRowHeight = 14;
    static constexpr int kBarWidth = 12;
    static constexpr int kWheelRows = 3;

    std::function<void(int row)> onSelectionChange;
    std::function<void(int row)> onDoubleClick;

    void setItems(std::vector<Item> items);
    const std::vector<Item>& items() const { return rows; }
    int count() const { return int(rows.size()); }
    // -1: none. Setting it scrolls it into view and calls no handler.
    int selection() const { return selected; }
    void setSelection(int row);
    int topRow() const { return top; }
    // Scrolls so that row is at the top as far as the items allow.
    void setTopRow(int row) { scrollTo(row); }
    int visibleRows() const;
    bool hasBar() const { return count() > visibleRows(); }

    bool takesFocus() const override { return true; }
    // Arrows and type-ahead the host may keep for itself.
    bool needsKeyboard() const override { return true; }
    void onPaint(vx::gui::CDrawContext& dc) override;
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override;
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { drag = kNone; }
    bool onKeyDown(int key, unsigned flags) override;
    bool onMouseWheel(vx::gui::CPoint p, int notches, bool horizontal, unsigned flags) override;
    void onSize(int, int) override { scrollTo(top); }

private:
    enum Drag { kNone, kRows, kThumb };
    vx::gui::CRect rowsRect() const;
    vx::gui::CRect barRect() const;
    vx::gui::CRect thumbRect() const;
    int rowAt(vx::gui::CPoint p) const;
    void scrollTo(int row);
    void choose(int row);
    void pressBar(vx::gui::CPoint p);
    int jumpTarget(int key) const;
    void drawIcon(vx::gui::CDrawContext& dc, Icon icon, int x, int y, bool inverse) const;

    std::vector<Item> rows;
    int selected = -1;
    int top = 0;
    Drag drag = kNone;
    int dragFromY = 0;
    int dragFromTop = 0;
};
