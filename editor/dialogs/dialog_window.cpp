/*
 * Runs a dialog window that paints its own face and title bar, owns its controls and steers the
 * keyboard between them. Controls enter through place, and the order of those calls is the order
 * Tab follows. A mouse press either arms the close box or starts a drag, and the release settles
 * both. Closing through dismiss hands the dialog to its layer, or destroys the window directly
 * when there is none.
 */
#include "editor/dialogs/dialog_window.h"

#include "editor/dialogs/dialog_layer.h"
#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/push_button.h"

#include <algorithm>

using namespace dialog_style;
using vx::gui::CPoint;
using vx::gui::CRect;

CDialogWindow::CDialogWindow(std::string title, int bodyWidth, int bodyHeight)
    : caption(std::move(title)), bodyW(bodyWidth), bodyH(bodyHeight) {
    eraseColour = kFace;
}

CDialogWindow::~CDialogWindow() {
    // The windows go before the controls that own them.
    destroy();
}

CRect CDialogWindow::closeBoxRect() const {
    const int w = windowWidth();
    return {w - kEdge - 19, kEdge + 2, w - kEdge - 3, kEdge + 18};
}

void CDialogWindow::place(std::unique_ptr<CDialogControl> c, const CRect& inBody) {
    c->create(this, bodyToWindow(inBody), true, int(owned.size()) + 1);
    owned.push_back(std::move(c));
}

void CDialogWindow::focusFirst() {
    if (initialFocus && initialFocus->canTakeFocus()) {
        initialFocus->setFocus();
        return;
    }
    for (const auto& c : owned)
        if (c->canTakeFocus()) {
            c->setFocus();
            return;
        }
    // With no control able to take the keyboard the dialog takes it itself, so its own key
    // handling still works.
    setFocus();
}

CDialogControl* CDialogWindow::focusedControl() const {
    for (const auto& c : owned)
        if (c->hasFocus()) return c.get();
    return nullptr;
}

void CDialogWindow::focusNext(bool backwards) {
    const int n = int(owned.size());
    if (n == 0) return;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (owned[std::size_t(i)]->hasFocus()) at = i;
    for (int k = 1; k <= n; ++k) {
        // With three controls and none focused, Tab tries (-1 + 1) % 3 = 0 first and Shift+Tab (0
        // - 1 + 6) % 3 = 2. Adding 2 * n keeps the sum positive, and k = n comes back round to the
        // starting control.
        const int i = backwards ? ((at < 0 ? 0 : at) - k + 2 * n) % n : (at + k) % n;
        CDialogControl* c = owned[std::size_t(i)].get();
        if (!c->canTakeFocus()) continue;
        c->setFocus();
        c->focusedByTab();
        return;
    }
}

void CDialogWindow::dismiss() {
    if (gone) return;
    // Set before the layer is called, so a repeated or nested call returns at once.
    gone = true;
    if (layer)
        layer->dialogClosed(*this);
    else
        destroy();
}

void CDialogWindow::onPaint(vx::gui::CDrawContext& dc) {
    const CRect r = clientRect();
    // Everything, erased or not: a repaint without erasing must not leave the panel showing.
    dc.fill(r, kFace);
    if (!titled) return;
    outline(dc, r, kFrame);
    const CRect bar{r.left + kEdge, r.top + kEdge, r.right - kEdge, r.top + kTop};
    dc.fill(bar, kTitle);
    dc.fill({bar.left, bar.bottom - 1, bar.right, bar.bottom}, kFrame);
    centredText(dc, caption, {bar.left + 8, bar.top, bar.right - 24, bar.bottom - 1}, kTitleText, false);
    const CRect box = closeBoxRect();
    if (closePressed) dc.fill(box, kButtonPressed);
    // A cross of two diagonals, two pixels wide.
    for (int d = 0; d < 2; ++d) {
        dc.line({box.left + 4 + d, box.top + 4}, {box.right - 5 + d, box.bottom - 5}, kTitleText);
        dc.line({box.right - 5 + d, box.top + 4}, {box.left + 4 + d, box.bottom - 5}, kTitleText);
    }
}

void CDialogWindow::onLeftDown(CPoint p, unsigned) {
    if (titled && closeBoxRect().contains(p.x, p.y)) {
        closePressed = true;
        invalidateRect(closeBoxRect(), true);
        setCapture();
        return;
    }
    // The press point in the parent's coordinates: the window moves under it.
    pressedAt = {p.x + rect().left, p.y + rect().top};
    moving = true;
    setCapture();
}

void CDialogWindow::onLeftUp(CPoint p, unsigned) {
    if (closePressed) {
        closePressed = false;
        releaseCapture();
        invalidateRect(closeBoxRect(), true);
        // Releasing outside the box leaves the dialog open.
        if (closeBoxRect().contains(p.x, p.y)) cancel();
        return;
    }
    if (!moving) return;
    moving = false;
    releaseCapture();
    // With the window at x 100, a press at 30 gives 130 and a release at 50 gives 150, so the
    // dialog moves by 20, once, on release.
    const CPoint now{p.x + rect().left, p.y + rect().top};
    if (layer) layer->moveDialog(*this, now.x - pressedAt.x, now.y - pressedAt.y);
}

bool CDialogWindow::onKeyDown(int key, unsigned flags) {
    switch (key) {
    case vx::gui::kKeyTab:
        focusNext((flags & vx::gui::kShift) != 0);
        return true;
    case vx::gui::kKeyReturn: {
        CDialogControl* f = focusedControl();
        // Enter on a focused control that is no push button goes to the default button, and the
        // key is consumed even when nothing gets pressed.
        if (f && f->isPushButton())
            f->press();
        else if (defaultButton && defaultButton->enabled())
            defaultButton->press();
        return true;
    }
    case vx::gui::kKeyEscape:
        cancel();
        return true;
    default:
        return false;
    }
}
