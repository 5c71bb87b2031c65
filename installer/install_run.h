#pragma once

#include "installer/file_system.h"

#include <cstdint>
#include <span>
#include <string>

// What one pass over the archive did.
struct InstallOutcome {
    bool opened = false; // the archive could be read at all
    int entries = 0;
    int failed = 0;

    bool succeeded() const { return opened && failed == 0; }
};

// [ui] Extracts every entry of the archive below folder. A failed entry is
// counted and the rest are still attempted; nothing written is taken back.
InstallOutcome installArchive(std::span<const std::uint8_t> archive, const std::string& folder,
                              IFileSystem& fs);
