/*
 * Copies and converts texts between the interface's UTF-16 and plain chars, always ending a
 * non-empty buffer with a terminator, even when the text is null or cut to fit.
 */
#include "formats/vst3/vst3_strings.h"

#include <cstring>

namespace vst3text {

void copy(vst3::char16* out, std::size_t room, const char* text) {
    if (room == 0) return;
    std::size_t i = 0;
    // The last place is kept for the terminator: with room 4, "Gain" becomes "Gai".
    for (; text != nullptr && text[i] != 0 && i + 1 < room; ++i)
        out[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

std::string toAscii(const vst3::char16* text, std::size_t limit) {
    std::string out;
    if (text == nullptr) return out;
    for (std::size_t i = 0; i < limit && text[i] != 0; ++i) out += text[i] < 128 ? char(text[i]) : '?';
    return out;
}

void copy(char* out, std::size_t room, const char* text) {
    if (room == 0) return;
    std::size_t n = text ? std::strlen(text) : 0;
    if (n > room - 1) n = room - 1;
    if (n) std::memcpy(out, text, n);
    out[n] = 0;
}

} // namespace vst3text
