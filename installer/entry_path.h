#pragma once

#include <optional>
#include <string>
#include <string_view>

// The part of an archive entry's name that may be written below the chosen
// folder: '/' separated, without empty or "." parts. Absent for a name that
// is absolute, starts with a drive letter, holds a NUL, or whose ".." parts
// climb above the folder; such an entry is never written.
// [any]
std::optional<std::string> safeEntryPath(std::string_view name);

// The folder and a relative '/' path joined with one separator.
// [any]
std::string joinPath(const std::string& folder, const std::string& relative);
