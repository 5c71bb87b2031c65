#pragma once

#include <string>

// How a format keeps loop file paths in the saved state where its host has a
// way of its own (one that moves a session's files with the session).
// Without one, the state keeps a path relative to the plug-in file, or the
// full path. Every call is [ui].
class CLoopPathMap {
public:
    virtual ~CLoopPathMap() = default;
    // The text the state keeps for the loop at this full path ("" for none).
    virtual std::string saving(const std::string& path) const = 0;
    // The full path of the loop that a state names with this text.
    virtual std::string restoring(const std::string& stored) const = 0;
};
