#pragma once

#include <cstdint>
#include <span>
#include <string>

// Where the installer writes. Paths are UTF-8 text; the install loop only
// ever passes paths it has built below the chosen folder.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // [ui] Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool makeFolders(const std::string& path) = 0;
    // [ui] Creates or overwrites the file with exactly these bytes.
    virtual bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};
