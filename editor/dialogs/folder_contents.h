#pragma once

#include <string>
#include <vector>

// What a file dialog lists of one folder: "..", the subfolders and the
// files that match the filter, folders first, each sorted by name without
// regard to case; hidden names (beginning with a dot) are left out. A
// folder that cannot be read lists nothing. Paths are UTF-8. [ui]
struct CFolderEntry {
    std::string name;
    bool folder = false;
    bool parent = false; // ".."
};

class CFolderContents {
public:
    // patterns: "*.wav;*.wave" (extensions are compared without regard to case);
    // empty or "*.*": every file.
    static std::vector<CFolderEntry> read(const std::string& folder, const std::string& patterns);
    static bool isFolder(const std::string& path);
    static std::string join(const std::string& folder, const std::string& name);
    // The folder above, or empty at a root.
    static std::string parentOf(const std::string& folder);
    // The full path without "." and ".." parts.
    static std::string normal(const std::string& path);
    // The user's home folder (empty when unknown).
    static std::string home();
    // A path for people: the home folder as "~" (not on Windows).
    static std::string shown(const std::string& path);
    static bool matches(const std::string& fileName, const std::string& patterns);
};
