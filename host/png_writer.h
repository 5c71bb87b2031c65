#pragma once

#include <cstdint>
#include <string>

// PNG files of 0x00RRGGBB pictures.
namespace png_writer {

// [ui] width x height pixels of rows stride pixels apart; throws CHostError
// when the file cannot be written.
void write(const std::string& path, const std::uint32_t* pixels, int stride, int width, int height);

} // namespace png_writer
