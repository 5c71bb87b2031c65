#pragma once

#include "platform/gui/bitmap.h"

#include <cstddef>
#include <vector>

namespace vx::gui {

// Windows bitmap files (BITMAPINFOHEADER, uncompressed), the format of the
// skin bitmaps.

// [any] Decodes a 24- or 32-bit file, bottom-up or top-down, into out.
// False (and out empty) for anything else or any damaged or truncated file.
bool decodeBmp(const unsigned char* data, std::size_t size, CBitmap& out);
// [any] A 24-bit bottom-up file of the bitmap, byte for byte the same for the
// same pixels (fixed header fields, 2835 pixels per metre); empty for an
// empty bitmap.
std::vector<unsigned char> encodeBmp(const CBitmap& bitmap);

// Largest width or height decodeBmp accepts.
constexpr int kBmpMaxSide = 16384;

} // namespace vx::gui
