#pragma once

#include "samples/loop_path_map.h"

#include <string>
#include <vector>

// Loop paths of an LV2 state: the chunk names each loop by its place in a
// list, and the list goes into the state as atom:Path properties, which the
// host maps to and from its session (copying or linking the files there).
class CLv2LoopPaths : public CLoopPathMap {
public:
    static constexpr const char* kTokenPrefix = "lv2-loop:";

    // [ui] Before a save: the list fills as the chunk is written.
    void startSaving() { paths.clear(); }
    // [ui] Before a restore: the full paths the state's properties name.
    void startRestoring(std::vector<std::string> restored) { paths = std::move(restored); }
    const std::vector<std::string>& list() const { return paths; }

    std::string saving(const std::string& path) const override;
    std::string restoring(const std::string& stored) const override;

    // How many loop files one state may name (the keys kept for them).
    std::size_t capacity = 16;

private:
    mutable std::vector<std::string> paths;
};
