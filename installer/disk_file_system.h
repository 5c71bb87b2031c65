#pragma once

#include "installer/file_system.h"

// The real file system, through std::filesystem (wide paths on Windows).
class CDiskFileSystem : public IFileSystem {
public:
    // [ui]
    bool makeFolders(const std::string& path) override;
    // [ui]
    bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
};
