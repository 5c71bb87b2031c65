#pragma once

#include "installer/host_folders.h"

// The hosts' records in the Windows registry, read-only.
class CWin32Registry : public IRegistrySource {
public:
    // [ui] Only string values count; anything longer than a path is skipped.
    std::optional<std::string> readText(RegistryRoot root, const std::string& subKey,
                                        const std::string& value) override;
};
