#pragma once

#include "controls/panel_geometry.h"

#include <cstddef>

// The printed parts of the editor panel: the section frames with their
// titles, the recessed wells around the fixed displays and the marks that
// belong to no single control. The controls themselves, with their short
// labels, are rows of the wiring table (engine/wiring_table.h); the skin
// generator (tools/make_skin.cpp) draws the panel picture from both, so the
// picture and the wiring cannot drift apart.

// A framed group of related controls with its title in a header bar.
struct CPanelSection {
    CPanelRect rect;
    const char* title;
};

// A display window that draws itself; the panel shows a recessed frame
// around it.
enum class CPanelWellKind : unsigned char {
    kInfoLine,
    kWaveform,
    kLevelMeter,
    kPatternGrid,
    kKeyStrip,
    kSequencer,
    kCurve,
};
struct CPanelWell {
    CPanelWellKind kind;
    CPanelRect rect;
};

// Printed text not tied to one control: anchor x is the left edge, the
// centre or the right edge of the text; y is the top of its capitals.
// Small text is centred; vertical text reads from bottom to top with its
// centre at (x, y); header text sits in a section's header bar in the
// letters of the titles, centred.
enum class CMarkAlign : unsigned char { kLeft, kCentre, kRight, kSmall, kVertical, kHeader };
struct CPanelMark {
    int x, y;
    const char* text;
    CMarkAlign align;
    // Printed with a control that can hide, in its cutout.
    CPanelCutout cutout = CPanelCutout::kNone;
};

// Where the printing of a cutout goes: the skin generator leaves it off the
// panel picture and draws the panel at rect with it into bitmap bitmapId;
// the editor paints that bitmap over the panel while the control printed
// with it (the wiring row of the same cutout) has its window shown.
struct CPanelCutoutPlace {
    CPanelCutout cutout;
    int bitmapId;
    CPanelRect rect;
};

// The box of a mark that is not vertical.
constexpr CPanelRect markBox(int x, int y, int width, int capHeight, CMarkAlign align) {
    const int left = align == CMarkAlign::kLeft ? x : align == CMarkAlign::kRight ? x - width : x - width / 2;
    return {left, y, width, capHeight};
}
// Pixel heights (the draw context's measure) of labels and small marks.
constexpr int kLabelPixelHeight = 11;
constexpr int kSmallMarkPixelHeight = 10;

// [any] The tables; each returns its first row and sets count.
const CPanelSection* panelSections(std::size_t& count);
const CPanelWell* panelWells(std::size_t& count);
const CPanelMark* panelMarks(std::size_t& count);
const CPanelCutoutPlace* panelCutouts(std::size_t& count);
// [any] The place of a cutout; nullptr for kNone.
const CPanelCutoutPlace* panelCutout(CPanelCutout cutout);

// [any] The panel picture's size.
constexpr int kPanelPictureWidth = 784;
constexpr int kPanelPictureHeight = 546;
