#pragma once

#include "tools/skin/canvas.h"
#include "tools/skin/skins.h"

#include <vector>

namespace skin {

// The panel picture (3030): ground, logotype, section cards with their
// titles, wells around the fixed displays, and every printed label and
// mark, all taken from the wiring table and the panel layout.
CCanvas panelPicture();

// The panel with every control drawn at its default, as the editor would
// show it (for judging the artwork, and the splash's source).
CCanvas controlsPreview(const CCanvas& panel, const std::vector<CSkinPicture>& skins);

// The splash (3076): a lit close-up of the controls with the logotype band.
CCanvas splashPicture(const CCanvas& preview);

} // namespace skin
