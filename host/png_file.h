#pragma once

#include <cstdint>
#include <string>

#include <vector>

// PNG files of 0x00RRGGBB pictures.
namespace png_file {

struct CPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// [ui] width x height pixels of rows stride pixels apart; throws CHostError
// when the file cannot be written.
void write(const std::string& path, const std::uint32_t* pixels, int stride, int width, int height);
// [any] Throws CHostError naming the file when it cannot be read as PNG.
CPicture read(const std::string& path);

} // namespace png_file
