#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// File access by UTF-8 path on every target, with bounded reads.
namespace file_io {

// Reads the whole file; throws CHostError when it cannot be read or is
// larger than maxBytes.
std::vector<std::uint8_t> readFile(const std::string& path, std::size_t maxBytes);

// Writes the bytes, replacing the file; throws CHostError on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Opens a file for binary writing; null on failure.
std::FILE* openForWriting(const std::string& path);

// Sets a variable in the process environment, seen by libraries loaded later.
void setEnvironment(const char* name, const char* value);

#ifdef _WIN32
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);
#endif

} // namespace file_io
