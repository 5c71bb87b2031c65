#pragma once

#include <string>

namespace vx::win32 {

// UTF-8 <-> UTF-16 for the wide-character system calls.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

} // namespace vx::win32
