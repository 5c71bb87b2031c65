#pragma once

#include "tools/skin/canvas.h"

#include <vector>

namespace skin {

// One skin bitmap with its resource identifier.
struct CSkinPicture {
    int id;
    CCanvas picture;
};

// Every control bitmap (knob strip, thumbs, buttons, lamps, digits and the
// display gradients); the panel and the splash are made in panel.h.
std::vector<CSkinPicture> controlSkins();

} // namespace skin
