#pragma once

// Where a panel control sits and how its printed label and icon go: what
// every row of the wiring table names, and what the panel layout
// (editor/panel_layout.h) and the skin generator build on.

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

// Printing that belongs to a control the sync option hides (its label, the
// recess under a display): kept off the panel picture and shown only with
// the control (editor/panel_layout.h places each).
enum class CPanelCutout : unsigned char { kNone, kPlay, kStop, kSyncOffset };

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
