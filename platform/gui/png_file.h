#pragma once

#include "platform/gui/bitmap.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vx::gui {

// [any] The bitmap as an RGB PNG, the same bytes for the same pixels; empty
// for an empty bitmap.
std::vector<unsigned char> encodePng(const CBitmap& bitmap);
// [any] Writes encodePng to a UTF-8 path; false when it cannot.
bool writePng(const CBitmap& bitmap, const std::string& utf8Path);

// [any] Any PNG (grey, palette, alpha are flattened to RGB, alpha dropped)
// of at most kMaxPngPixels; false and an empty bitmap for anything else.
bool decodePng(const unsigned char* data, std::size_t size, CBitmap& out);
bool readPng(const std::string& utf8Path, CBitmap& out);
constexpr long long kMaxPngPixels = 1LL << 26;

} // namespace vx::gui
