/*
 * Loads a plug-in binary, looks up its exported entry function and calls it with a callback that
 * answers from LibraryHost's static members. Hosts in one process share those members, so a value
 * changed by one test stays changed for the next, and automated keeps growing until a caller
 * clears it. Instances must be closed before their LibraryHost goes, because its destructor
 * unloads their code.
 */
#include "tests/support/library_host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vxtest {
namespace {

vst2::iptr VX_VST_CALL hostCallback(vst2::AEffect*, std::int32_t opcode, std::int32_t index, vst2::iptr,
                                    void*, float opt) {
    switch (opcode) {
    case vst2::audioMasterVersion:
        return LibraryHost::versionAnswer;
    case vst2::audioMasterAutomate:
        LibraryHost::automated.emplace_back(index, opt);
        return 0;
    case vst2::audioMasterGetTime:
        return LibraryHost::giveTime ? reinterpret_cast<vst2::iptr>(&LibraryHost::time) : 0;
    default:
        return 0;
    }
}

} // namespace

LibraryHost::LibraryHost(const std::string& path) {
#if defined(_WIN32)
    module = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
#else
    // RTLD_NOW makes a missing symbol fail here and not at a first call; RTLD_LOCAL keeps the
    // plug-in's symbols from resolving those of other libraries.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

LibraryHost::~LibraryHost() {
    if (!module) return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(module));
#else
    dlclose(module);
#endif
}

vst2::EntryProc LibraryHost::entry(const char* name) const {
    if (!module) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<vst2::EntryProc>(
        reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name)));
#else
    return reinterpret_cast<vst2::EntryProc>(dlsym(module, name));
#endif
}

vst2::AEffect* LibraryHost::create(const char* entryName) {
    vst2::EntryProc e = entry(entryName);
    return e ? e(hostCallback) : nullptr;
}

std::string pluginPath() {
#if defined(_WIN32)
    return "Vornix VSTi.dll";
#else
    return VX_PLUGIN_PATH;
#endif
}

} // namespace vxtest
