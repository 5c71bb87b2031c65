#pragma once

// A minimal host for tests: loads a plug-in library by path and reaches it
// only through its exported entry point, as a real host does.

#include "formats/vst2/abi.h"

#include <string>
#include <utility>
#include <vector>

namespace vxtest {

class LibraryHost {
public:
    explicit LibraryHost(const std::string& path);
    ~LibraryHost();
    LibraryHost(const LibraryHost&) = delete;
    LibraryHost& operator=(const LibraryHost&) = delete;

    bool loaded() const { return module != nullptr; }
    vst2::EntryProc entry(const char* name) const;

    // Creates an instance; nullptr when the entry point refuses.
    vst2::AEffect* create(const char* entryName = "VSTPluginMain");
    static vst2::iptr call(vst2::AEffect* e, std::int32_t opcode, std::int32_t index = 0,
                           vst2::iptr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }

    // Host state the callback answers with.
    static inline std::int32_t versionAnswer = 2400;
    static inline std::vector<std::pair<std::int32_t, float>> automated;
    static inline vst2::VstTimeInfo time{};
    static inline bool giveTime = true;

private:
    void* module = nullptr;
};

// The built plug-in beside the test executable (Windows) or at its build path.
std::string pluginPath();

} // namespace vxtest
