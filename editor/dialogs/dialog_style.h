#pragma once

#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"

#include <string_view>

// The look every in-editor dialog shares: the panel's dark blue with its
// light-blue accents, one text size that fits the dialog templates, and the
// few drawing steps the controls have in common.
namespace dialog_style {

using vx::gui::CColour;
using vx::gui::rgb;

constexpr int kTextHeight = 11;
// Rows of one line of text (ascent and descent of kTextHeight).
constexpr int kLineHeight = 14;
constexpr int kTitleHeight = 20;
constexpr int kBorder = 1;

constexpr CColour kFace = rgb(20, 36, 60);
constexpr CColour kTitle = rgb(36, 74, 124);
constexpr CColour kTitleText = rgb(240, 246, 255);
constexpr CColour kFrame = rgb(96, 146, 206);
constexpr CColour kText = rgb(214, 226, 242);
constexpr CColour kTextDisabled = rgb(96, 112, 134);
constexpr CColour kGroupLine = rgb(58, 86, 124);
constexpr CColour kGroupText = rgb(120, 176, 238);
constexpr CColour kWell = rgb(6, 16, 32);
constexpr CColour kWellEdge = rgb(70, 102, 144);
constexpr CColour kAccent = rgb(86, 166, 246);
constexpr CColour kSelection = rgb(36, 96, 168);
constexpr CColour kSelectionText = rgb(255, 255, 255);
constexpr CColour kButton = rgb(42, 66, 100);
constexpr CColour kButtonPressed = rgb(26, 44, 72);
constexpr CColour kButtonEdge = rgb(84, 118, 162);
constexpr CColour kFocus = rgb(150, 200, 255);
constexpr CColour kTrough = rgb(34, 52, 80);
constexpr CColour kShadow = rgb(2, 7, 14);

// Text of the dialog size, its first row placed so the line sits centred
// in box; returns the width drawn.
int centredText(vx::gui::CDrawContext& dc, std::string_view text, const vx::gui::CRect& box, CColour c,
                bool horizontallyToo);
// Width of a text of the dialog size.
int textWidth(std::string_view text);
// A one-pixel outline just inside r.
void outline(vx::gui::CDrawContext& dc, const vx::gui::CRect& r, CColour c);
// The dotted frame of the control that has the keyboard.
void focusFrame(vx::gui::CDrawContext& dc, const vx::gui::CRect& r);

} // namespace dialog_style
