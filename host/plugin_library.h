#pragma once

#include "formats/vst2/abi.h"
#include "host/shared_library.h"

#include <string>

// One loaded plug-in library and its entry point. Instances made from it
// must be closed before it goes.
class CPluginLibrary {
public:
    // [ui] Loads the file and resolves "VSTPluginMain", then "main"; throws
    // CHostError when the file is no loadable library or has neither.
    explicit CPluginLibrary(const std::string& path);
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    // [any]
    vst2::EntryProc entry() const { return entryPoint; }
    const std::string& path() const { return library.path(); }
    const char* entryName() const { return entrySymbol; }

private:
    CSharedLibrary library;
    vst2::EntryProc entryPoint = nullptr;
    const char* entrySymbol = "";
};
