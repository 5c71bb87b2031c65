#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vx::sys {

// Opens a file named by a UTF-8 path (wide-character API on Windows, so that
// folders with non-ASCII names work). nullptr when it cannot be opened.
std::FILE* openFile(const std::string& utf8Path, const char* mode);
// 64-bit positions, so that sizes of big files never wrap.
bool seekFile(std::FILE* f, std::int64_t offset);
std::int64_t tellFile(std::FILE* f);
// Bytes in the file, -1 when unknown; the position is kept.
std::int64_t fileSize(std::FILE* f);
// The path names a folder (false for a file, a missing path and an empty one).
bool isFolder(const std::string& utf8Path);

} // namespace vx::sys
