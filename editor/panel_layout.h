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
// centre at (x, y).
enum class CMarkAlign : unsigned char { kLeft, kCentre, kRight, kSmall, kVertical };
struct CPanelMark {
    int x, y;
    const char* text;
    CMarkAlign align;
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

// [any] The panel picture's size.
constexpr int kPanelPictureWidth = 784;
constexpr int kPanelPictureHeight = 546;
