#pragma once

#include <cstddef>

// The printed parts of the editor panel: the section frames with their
// titles, the recessed wells around the fixed displays and the marks that
// belong to no single control. The controls themselves, with their short
// labels, are rows of the wiring table (engine/wiring_table.h); the skin
// generator (tools/make_skin.cpp) draws the panel picture from both, so the
// picture and the wiring cannot drift apart.

struct CPanelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool overlaps(const CPanelRect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    constexpr bool inside(const CPanelRect& o) const {
        return x >= o.x && y >= o.y && right() <= o.right() && bottom() <= o.bottom();
    }
};

// Where a control's printed label sits against its window.
enum class CLabelPlace : unsigned char { kAbove, kBelow, kLeft, kRight };

// Small pictures printed beside lamps (the LFO oscillator shapes).
enum class CPanelIcon : unsigned char { kNone, kSine, kSquare, kSaw, kTriangle, kRandom };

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

// The box a control's printed label takes (its width and the height of its
// capitals), on the side place names, a few pixels clear of the window.
constexpr CPanelRect labelBox(const CPanelRect& control, int width, int capHeight, CLabelPlace place) {
    switch (place) {
    case CLabelPlace::kAbove:
        return {control.x + (control.width - width + 1) / 2, control.y - 3 - capHeight, width, capHeight};
    case CLabelPlace::kBelow:
        return {control.x + (control.width - width + 1) / 2, control.bottom() + 3, width, capHeight};
    case CLabelPlace::kLeft:
        return {control.x - 4 - width, control.y + (control.height - capHeight) / 2, width, capHeight};
    case CLabelPlace::kRight:
        return {control.right() + 3, control.y + (control.height - capHeight) / 2, width, capHeight};
    }
    return {};
}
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
