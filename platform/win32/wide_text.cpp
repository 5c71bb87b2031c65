/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first asks for the length,
 * the second fills a string of exactly that size. Empty input and a failed conversion both give an
 * empty string.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vx::win32 {

std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The length is passed explicitly, so no terminator is counted into n.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace vx::win32
