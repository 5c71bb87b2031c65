#pragma once

#include "platform/gui/bitmap.h"

#include <cstddef>

namespace vx::gui {

// Bytes of a file embedded into the library at build time.
struct CResourceData {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// [any] The skin bitmap with this resource identifier (3000..3076),
// decoded on first use and shared by every instance of the process (decoding
// is thread-safe); nullptr for an identifier the skin does not have.
const CBitmap* skinBitmap(int id);
// [any] The raw 24-bit BMP file of a skin bitmap, or empty.
CResourceData skinFile(int id);
// [any] The bundled UI font (TrueType) and its licence text.
CResourceData uiFontFile();
CResourceData uiFontLicence();

} // namespace vx::gui
