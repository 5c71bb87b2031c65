// The manual's pictures from a screenshot of the panel (vornix-host
// screenshot): the whole panel with a numbered badge on every section, and
// close-ups of the sequencer and the post-filter curve.
//
//   make_manual_art PANEL.png OUT_DIR
#include "editor/panel_layout.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/png_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using vx::gui::CBitmap;
using vx::gui::CDrawContext;
using vx::gui::rgb;

constexpr vx::gui::CColour kBadge = rgb(232, 176, 60);
constexpr vx::gui::CColour kBadgeText = rgb(16, 16, 16);
// Fits the 10-pixel header bar of a section.
constexpr int kBadgeHeight = 10;
constexpr int kDigitHeight = 10;

// A rounded number tag with its left edge at x, in the header bar at y.
void badge(CDrawContext& dc, int x, int y, int number) {
    const std::string text = std::to_string(number);
    const int w = std::max(kBadgeHeight, vx::gui::textWidth(text, kDigitHeight) + 5);
    dc.fill(vx::gui::CRect::sized(x + 1, y, w - 2, kBadgeHeight), kBadge);
    dc.fill(vx::gui::CRect::sized(x, y + 1, w, kBadgeHeight - 2), kBadge);
    const int tw = vx::gui::textWidth(text, kDigitHeight);
    dc.text(text, vx::gui::CRect::sized(x + (w - tw) / 2, y - 1, w, kBadgeHeight + 2), kBadgeText, false,
            kDigitHeight);
}

int badgeWidth(int number) {
    return std::max(kBadgeHeight, vx::gui::textWidth(std::to_string(number), kDigitHeight) + 5);
}

CBitmap crop(const CBitmap& from, const CPanelRect& r) {
    CBitmap out(r.width, r.height);
    CDrawContext dc(out);
    dc.copy(from, r.x, r.y, r.width, r.height, 0, 0);
    return out;
}

bool save(const CBitmap& b, const std::string& path) {
    if (vx::gui::writePng(b, path)) return true;
    std::fprintf(stderr, "make_manual_art: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_manual_art PANEL.png OUT_DIR\n");
        return 2;
    }
    CBitmap panel;
    if (!vx::gui::readPng(argv[1], panel)) {
        std::fprintf(stderr, "make_manual_art: %s is not a PNG picture\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    std::size_t count = 0;
    const CPanelSection* sections = panelSections(count);

    CBitmap callouts = panel;
    CDrawContext dc(callouts);
    for (std::size_t i = 0; i < count; ++i) {
        const CPanelRect& r = sections[i].rect;
        // At the right of the header bar, past the title where a narrow
        // section leaves no room (the title is bold: a pixel wider a letter).
        const int number = int(i) + 1;
        const std::string title = sections[i].title;
        const int titleEnd = r.x + 5 + vx::gui::textWidth(title, 10) + int(title.size());
        int x = std::max(r.right() - 3 - badgeWidth(number), titleEnd + 2);
        // Left of a mark printed in the header bar (the loop's BPM).
        std::size_t markCount = 0;
        const CPanelMark* marks = panelMarks(markCount);
        for (std::size_t m = 0; m < markCount; ++m) {
            const CPanelMark& k = marks[m];
            if (k.align == CMarkAlign::kVertical || k.y < r.y || k.y > r.y + kBadgeHeight) continue;
            const int w = vx::gui::textWidth(k.text, 10);
            const int left = k.align == CMarkAlign::kLeft    ? k.x
                             : k.align == CMarkAlign::kRight ? k.x - w
                                                             : k.x - w / 2;
            if (left < x + badgeWidth(number) && left + w > x) x = left - badgeWidth(number) - 3;
        }
        badge(dc, x, r.y + 1, number);
    }
    bool ok = save(callouts, dir + "/panel_callouts.png");
    for (std::size_t i = 0; i < count; ++i) {
        const std::string title = sections[i].title;
        if (title == "SEQUENCER") ok = save(crop(panel, sections[i].rect), dir + "/sequencer.png") && ok;
        if (title == "POST FILTER") ok = save(crop(panel, sections[i].rect), dir + "/curve.png") && ok;
    }
    return ok ? 0 : 1;
}
