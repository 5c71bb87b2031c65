#pragma once

#include "tools/skin/canvas.h"

// The panel's colours: near-black blue ground, dark blue cards, bright blue
// light.
namespace skin::palette {

constexpr Rgb kGround = rgb(6, 11, 18);
constexpr Rgb kGroundLow = rgb(3, 6, 11);
constexpr Rgb kCard = rgb(12, 24, 39);
constexpr Rgb kCardEdge = rgb(26, 64, 106);
constexpr Rgb kCardShadow = rgb(2, 5, 9);
constexpr Rgb kHeaderTop = rgb(31, 72, 118);
constexpr Rgb kHeaderBottom = rgb(18, 44, 75);
constexpr Rgb kTitle = rgb(221, 221, 221);
constexpr Rgb kLabel = rgb(168, 186, 206);
// The quieter marks; still over 5 : 1 on a card.
constexpr Rgb kDim = rgb(112, 142, 174);
constexpr Rgb kMark = rgb(100, 156, 219);
constexpr Rgb kBright = rgb(83, 146, 215);
constexpr Rgb kWell = rgb(0, 16, 41);
constexpr Rgb kWellDark = rgb(1, 4, 9);
constexpr Rgb kWellLight = rgb(52, 84, 120);
constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kBlack = rgb(0, 0, 0);

} // namespace skin::palette
