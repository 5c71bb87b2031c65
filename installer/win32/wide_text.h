#pragma once

#include <string>

// UTF-8 (the installer logic's text) to and from the system's UTF-16.
// [any]
std::wstring widen(const std::string& utf8);
// [any]
std::string narrow(const std::wstring& wide);
