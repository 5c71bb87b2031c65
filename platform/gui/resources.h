#pragma once

#include "platform/gui/bitmap.h"
#include "platform/gui/scale.h"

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

// A skin bitmap in the form drawn for some scale (resources/skin/<percent>/<id>.png).
struct CScaledSkin {
    const CBitmap* bitmap = nullptr;
    CScale scale;
};
// [any] The sharpest form of a bitmap skinBitmap returned for the wanted
// scale: the copy drawn at that scale, else the one drawn for the nearest
// larger scale (else the largest), else the bitmap itself at 100 %. Any other
// bitmap comes back as itself.
CScaledSkin scaledSkinBitmap(const CBitmap& logical, CScale wanted);
// The scales the skin is drawn at besides 100 %.
inline constexpr int kSkinScales[] = {125, 150, 175, 200};
// [any] The PNG file of a skin bitmap drawn at one of kSkinScales, or empty.
CResourceData scaledSkinFile(int id, int percent);
// [any] The bundled UI font (TrueType) and its licence text.
CResourceData uiFontFile();
CResourceData uiFontLicence();

} // namespace vx::gui
