/*
 * Sizes a message box to its text. The constructor gets the window height from heightFor, and
 * build later places the text and the OK button with the same sums. A change to the spacing in one
 * must be made in the other.
 */
#include "editor/dialogs/message_dialog.h"

#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/push_button.h"
#include "editor/dialogs/static_text.h"

using dialog_style::kLineHeight;
using vx::gui::CRect;

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 22;
// Must equal the 2 pixels CStaticText::onPaint adds after a line, or wrapped text drifts out of
// its rectangle.
constexpr int kLineGap = 2;

} // namespace

int CMessageDialog::heightFor(const std::string& text) {
    const int lines = int(CStaticText::lines(text, kTextWidth).size());
    return kMargin + lines * (kLineHeight + kLineGap) + 12 + kButtonHeight + 12;
}

CMessageDialog::CMessageDialog(const std::string& text, const std::string& title)
    : CDialogWindow(title, kTextWidth + 2 * kMargin, heightFor(text)), body(text) {}

void CMessageDialog::build() {
    const int lines = int(CStaticText::lines(body, kTextWidth).size());
    auto& text =
        add<CStaticText>(CRect::sized(kMargin, kMargin, kTextWidth, lines * (kLineHeight + kLineGap)));
    text.setWrapped(true);
    // Only a text of exactly one line is centred.
    text.setCentred(lines == 1);
    text.setText(body);
    const int w = kTextWidth + 2 * kMargin;
    auto& ok =
        add<CPushButton>(CRect::sized((w - kButtonWidth) / 2, kMargin + lines * (kLineHeight + kLineGap) + 12,
                                      kButtonWidth, kButtonHeight));
    ok.setText("OK");
    ok.setDefault(true);
    ok.onClick = [this] { dismiss(); };
    // setDefault above changes only the button's look; this call makes the button known to the
    // window.
    setDefaultButton(&ok);
}
