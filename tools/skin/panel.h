#pragma once

#include "editor/panel_layout.h"
#include "tools/skin/canvas.h"
#include "tools/skin/skins.h"

#include <string>

#include <vector>

namespace skin {

// The panel picture (3030): ground, logotype, section cards with their
// titles, wells around the fixed displays, and every printed label and
// mark, all taken from the wiring table and the panel layout; the printing
// of the cutouts (editor/panel_layout.h) is left off.
CCanvas panelPicture();

// A cutout's bitmap: the panel at its rect with its printing, and the box
// of the pixels where that printing changes the panel (all of which the
// rect must hold).
struct CCutoutPicture {
    CPanelCutoutPlace place;
    CCanvas picture;
    CPanelRect ink;
};
std::vector<CCutoutPicture> cutoutPictures(const CCanvas& panel);

// One printed text or icon (text empty) of the panel or of a cutout: the
// box of its capitals (turned for vertical text) and its colour.
struct CPrint {
    std::string text;
    CPanelRect box;
    Rgb colour;
    CPanelCutout cutout;
};
std::vector<CPrint> panelPrints();

// What is behind the printing shown with layer (kNone: the panel's own):
// the panel with that cutout's recesses but no text or icon.
CCanvas panelUnprinted(CPanelCutout layer);

// The panel with every control drawn at its default, as the editor would
// show it (for judging the artwork, and the splash's source).
CCanvas controlsPreview(const CCanvas& panel, const std::vector<CSkinPicture>& skins);

// The splash (3076): a lit close-up of the controls with the logotype band.
CCanvas splashPicture(const CCanvas& preview);

} // namespace skin
