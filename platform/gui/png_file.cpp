/*
 * Converts between CBitmap and PNG, in memory and through files, with stb doing the coding.
 * Writing packs the pixels into RGB triples, collects stb's output in a vector and saves that
 * vector in one go. Reading loads the whole file under a size cap and hands it to the memory
 * decoder, which checks the header's dimensions before it decodes. The stb implementations are
 * compiled here as static functions, so they cannot clash with another copy in the program.
 */
#include "platform/gui/png_file.h"

#include "platform/sys/file_io.h"

#include <cstdint>
#include <cstdio>

// stb is written for many compilers and warning levels; its warnings are
// not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 65536
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace vx::gui {

namespace {

// stb's write callback: context is the vector encodePng passes, and the bytes are copied because
// stb frees its own buffer afterwards.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Big enough for any picture we decode, small enough to refuse a runaway file.
constexpr std::int64_t kMaxPngFile = std::int64_t(256) << 20;

} // namespace

std::vector<unsigned char> encodePng(const CBitmap& bitmap) {
    if (bitmap.empty()) return {};
    const int w = bitmap.width();
    const int h = bitmap.height();
    std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * 3);
    std::size_t at = 0;
    for (int y = 0; y < h; ++y) {
        const CColour* row = bitmap.row(y);
        for (int x = 0; x < w; ++x) {
            bytes[at++] = static_cast<unsigned char>(redOf(row[x]));
            bytes[at++] = static_cast<unsigned char>(greenOf(row[x]));
            bytes[at++] = static_cast<unsigned char>(blueOf(row[x]));
        }
    }
    std::vector<unsigned char> png;
    // The last argument is the stride in bytes; rows are packed without padding, so 10 pixels take
    // 30.
    if (!stbi_write_png_to_func(append, &png, w, h, 3, bytes.data(), w * 3)) return {};
    return png;
}

bool writePng(const CBitmap& bitmap, const std::string& utf8Path) {
    const std::vector<unsigned char> png = encodePng(bitmap);
    if (png.empty()) return false;
    std::FILE* f = vx::sys::openFile(utf8Path, "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose flushes buffered data and can fail after a full fwrite, so both results count; it
    // stands first so that a short write still closes the file.
    return std::fclose(f) == 0 && written;
}

bool decodePng(const unsigned char* data, std::size_t size, CBitmap& out) {
    out = CBitmap();
    if (!data || size == 0 || size > std::size_t(kMaxPngFile)) return false;
    // The cap above is 2^28 bytes, so the size fits an int.
    const int length = int(size);
    int w = 0, h = 0, channels = 0;
    // The header first, so that a huge size is refused before any allocation.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return false;
    // The product is taken in 64 bits, since 65536 by 65536 would overflow an int; 8192 by 8192 is
    // exactly the limit and passes.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPngPixels) return false;
    // The 3 asks for three bytes per pixel whatever the file holds, which the copy loop's step
    // relies on; channels still receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 3);
    if (!decoded) return false;
    CBitmap picture(w, h);
    const stbi_uc* p = decoded;
    for (int y = 0; y < h; ++y) {
        CColour* row = picture.row(y);
        for (int x = 0; x < w; ++x, p += 3) row[x] = rgb(p[0], p[1], p[2]);
    }
    stbi_image_free(decoded);
    out = std::move(picture);
    return true;
}

bool readPng(const std::string& utf8Path, CBitmap& out) {
    out = CBitmap();
    std::FILE* f = vx::sys::openFile(utf8Path, "rb");
    if (!f) return false;
    const std::int64_t size = vx::sys::fileSize(f);
    std::vector<unsigned char> bytes;
    // An empty or oversized file is refused before the buffer is allocated.
    bool ok = size > 0 && size <= kMaxPngFile;
    if (ok) {
        bytes.resize(std::size_t(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok && decodePng(bytes.data(), bytes.size(), out);
}

} // namespace vx::gui
