/*
 * Converts between PNG files and packed 0x00RRGGBB pixels, with the stb libraries compiled into
 * this unit as static code. Writing packs the rows into tight RGB triples, encodes them into
 * memory through append and passes the bytes to file_io; reading goes the opposite way. Both
 * libraries are built without stdio, so file access stays with file_io.
 */
#include "host/png_file.h"

#include "host/file_io.h"
#include "host/host_error.h"

#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace png_file {

namespace {
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Adds to the end, so the result is right however many pieces the encoder delivers.
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

void write(const std::string& path, const std::uint32_t* pixels, int stride, int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < height; ++y) {
        // The stride counts pixels and may exceed the width: with stride 800 and width 640, row 2
        // begins at pixel 1600 and the last 160 of each row are left out.
        const std::uint32_t* row = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x) {
            rgb[at++] = std::uint8_t(row[x] >> 16);
            rgb[at++] = std::uint8_t(row[x] >> 8);
            rgb[at++] = std::uint8_t(row[x]);
        }
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3))
        throw CHostError("could not encode '" + path + "' as PNG");
    file_io::writeFile(path, png);
}

CPicture read(const std::string& path) {
    constexpr std::size_t kMaxPng = std::size_t(64) << 20;
    const auto bytes = file_io::readFile(path, kMaxPng);
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes stb turn grey, palette and alpha pictures into RGB, which the
    // three bytes a pixel below rely on.
    stbi_uc* rgb = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    if (!rgb) throw CHostError("'" + path + "' is not a PNG picture");
    CPicture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] =
            (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    stbi_image_free(rgb);
    return p;
}

} // namespace png_file
