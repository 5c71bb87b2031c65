/*
 * Swaps loop paths for short numbered tokens while a chunk is written, and tokens for paths while
 * one is read. Both directions index the same list, so a token has meaning only beside the list it
 * was made with.
 */
#include "formats/lv2/lv2_loop_paths.h"

#include <charconv>
#include <cstring>

std::string CLv2LoopPaths::saving(const std::string& path) const {
    if (path.empty()) return {};
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (paths[i] == path) return kTokenPrefix + std::to_string(i);
    // More loops than keys: the rest keep their full path in the chunk.
    if (paths.size() >= capacity) return path;
    paths.push_back(path);
    return kTokenPrefix + std::to_string(paths.size() - 1);
}

std::string CLv2LoopPaths::restoring(const std::string& stored) const {
    const std::size_t prefix = std::strlen(kTokenPrefix);
    if (stored.compare(0, prefix, kTokenPrefix) != 0) return stored;
    std::size_t n = 0;
    const char* first = stored.data() + prefix;
    const char* last = stored.data() + stored.size();
    const auto [end, error] = std::from_chars(first, last, n);
    // The whole rest must be a number inside the list: with two paths, "lv2-loop:1" gives the
    // second, while "lv2-loop:2" and "lv2-loop:1x" give an empty path.
    if (error != std::errc() || end != last || first == last || n >= paths.size()) return {};
    return paths[n];
}
