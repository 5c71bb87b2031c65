/*
 * Converts between BMP file bytes and CBitmap. Decoding checks the headers, then that the pixel
 * data fits the buffer, and only then allocates and copies rows. Encoding writes the 54 header
 * bytes first and the padded rows after them. Both directions go through little-endian helpers, so
 * neither depends on the machine's byte order or on alignment.
 */
#include "platform/gui/bmp_file.h"

#include <cstdint>

namespace vx::gui {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::int32_t kPixelsPerMetre = 2835; // 72 dpi

std::uint32_t u16(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
std::uint32_t u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// The height field is signed: 0xffffffff reads as -1, a top-down picture one row high.
std::int32_t s32(const unsigned char* p) {
    return std::int32_t(u32(p));
}

void put16(std::vector<unsigned char>& v, std::uint32_t x) {
    v.push_back((unsigned char)(x & 0xff));
    v.push_back((unsigned char)((x >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& v, std::uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

// 32-bit files with explicit masks are accepted only in the ordinary layout.
bool standardMasks(const unsigned char* data, std::size_t size, std::size_t masksAt) {
    if (masksAt + 12 > size) return false;
    return u32(data + masksAt) == 0x00ff0000u && u32(data + masksAt + 4) == 0x0000ff00u &&
           u32(data + masksAt + 8) == 0x000000ffu;
}

} // namespace

bool decodeBmp(const unsigned char* data, std::size_t size, CBitmap& out) {
    out = CBitmap();
    if (!data || size < kFileHeader + kInfoHeader) return false;
    if (data[0] != 'B' || data[1] != 'M') return false;
    const std::size_t pixelsAt = u32(data + 10);
    const unsigned char* info = data + kFileHeader;
    const std::uint32_t infoSize = u32(info);
    // The size check above guarantees at least 54 bytes, so this subtraction cannot wrap around.
    if (infoSize < kInfoHeader || infoSize > size - kFileHeader) return false;
    const std::int32_t width = s32(info + 4);
    const std::int32_t rawHeight = s32(info + 8);
    const std::uint32_t planes = u16(info + 12);
    const std::uint32_t bpp = u16(info + 14);
    const std::uint32_t compression = u32(info + 16);
    if (planes != 1 || (bpp != 24 && bpp != 32)) return false;
    // Limiting the sides here keeps the negation of rawHeight and the size products below from
    // overflowing.
    if (width <= 0 || width > kBmpMaxSide || rawHeight == 0 || rawHeight < -kBmpMaxSide ||
        rawHeight > kBmpMaxSide)
        return false;
    if (compression == kBiBitfields) {
        // The masks follow a plain info header, or sit inside a larger one.
        if (bpp != 32 || !standardMasks(data, size, kFileHeader + kInfoHeader)) return false;
    } else if (compression != kBiRgb) {
        return false;
    }
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    const std::size_t bytesPerPixel = bpp / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits give (120 + 31) / 32 * 4 =
    // 16 bytes, of which 15 hold pixels.
    const std::size_t stride = (std::size_t(width) * bpp + 31) / 32 * 4;
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    // The last row may come without its padding.
    if (pixelsAt < kFileHeader + infoSize || pixelsAt > size) return false;
    // Relies on the line before, which ensures pixelsAt is not past size, and on height being at
    // least 1.
    if (size - pixelsAt < stride * std::size_t(height - 1) + rowBytes) return false;

    CBitmap bmp(width, height);
    for (int y = 0; y < height; ++y) {
        // CBitmap rows run top to bottom, so in a bottom-up file of 3 rows, output row 0 comes
        // from file row 2.
        const int fileRow = topDown ? y : height - 1 - y;
        const unsigned char* s = data + pixelsAt + stride * std::size_t(fileRow);
        CColour* d = bmp.row(y);
        // File pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is skipped.
        for (int x = 0; x < width; ++x, s += bytesPerPixel) d[x] = rgb(s[2], s[1], s[0]);
    }
    out = std::move(bmp);
    return true;
}

std::vector<unsigned char> encodeBmp(const CBitmap& bitmap) {
    std::vector<unsigned char> v;
    if (bitmap.empty()) return v;
    // Must agree with the stride decodeBmp derives at 24 bits; a width of 5 gives 16 here too.
    const std::size_t stride = (std::size_t(bitmap.width()) * 3 + 3) / 4 * 4;
    const std::size_t imageSize = stride * std::size_t(bitmap.height());
    const std::size_t fileSize = kFileHeader + kInfoHeader + imageSize;
    v.reserve(fileSize);
    v.push_back('B');
    v.push_back('M');
    put32(v, std::uint32_t(fileSize));
    put32(v, 0); // reserved
    put32(v, std::uint32_t(kFileHeader + kInfoHeader));
    put32(v, std::uint32_t(kInfoHeader));
    put32(v, std::uint32_t(bitmap.width()));
    put32(v, std::uint32_t(bitmap.height()));
    put16(v, 1);  // planes
    put16(v, 24); // bits per pixel
    put32(v, kBiRgb);
    put32(v, std::uint32_t(imageSize));
    put32(v, std::uint32_t(kPixelsPerMetre));
    put32(v, std::uint32_t(kPixelsPerMetre));
    put32(v, 0); // colours used
    put32(v, 0); // colours important
    // The height was written as a positive number, which means bottom-up, so the last row has to
    // go out first.
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        const CColour* s = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            v.push_back((unsigned char)blueOf(s[x]));
            v.push_back((unsigned char)greenOf(s[x]));
            v.push_back((unsigned char)redOf(s[x]));
        }
        // Fills the row up to the stride, one zero byte for a width of 5; without it every later
        // row would be read from the wrong offset.
        for (std::size_t pad = std::size_t(bitmap.width()) * 3; pad < stride; ++pad) v.push_back(0);
    }
    return v;
}

} // namespace vx::gui
