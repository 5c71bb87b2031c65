#pragma once

#include "formats/vst3/vst3_abi.h"

#include <cstddef>
#include <string>

// The interface's texts are UTF-16; ours are ASCII.
namespace vst3text {

// Copies text into out (room characters with the terminator), cut to fit.
void copy(vst3::char16* out, std::size_t room, const char* text);
// The text up to its terminator or limit characters, each beyond ASCII as '?'.
std::string toAscii(const vst3::char16* text, std::size_t limit = 128);
// Copies text into a char array of room bytes, cut to fit.
void copy(char* out, std::size_t room, const char* text);

} // namespace vst3text
