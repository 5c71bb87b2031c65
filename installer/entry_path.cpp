/*
 * Reduces an archive entry's name to a relative path that cannot climb out of its folder, and
 * joins such a path to a folder.
 */
#include "installer/entry_path.h"

#include <vector>

std::optional<std::string> safeEntryPath(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.front() == '/' || name.front() == '\\') return std::nullopt;
    // "C:x" is as dangerous as "C:\x": both leave the chosen folder.
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;

    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is closed like the others: "a/../b" pushes
    // a, drops it at "..", then pushes b and gives "b".
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] == '\0') return std::nullopt;
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            std::string_view part = name.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (parts.empty()) return std::nullopt;
                parts.pop_back();
                continue;
            }
            parts.push_back(part);
        }
    }
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    // May be empty, as for "./" or "a/..": that means the chosen folder itself, unlike nullopt,
    // which means refused.
    return out;
}

std::string joinPath(const std::string& folder, const std::string& relative) {
    if (relative.empty()) return folder;
    if (folder.empty()) return relative;
    char last = folder.back();
    if (last == '/' || last == '\\') return folder + relative;
    return folder + '/' + relative;
}
