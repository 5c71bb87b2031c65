/*
 * Loads a VST 2 library and looks up its entry point. The names are tried in the order of
 * kEntryNames, so VSTPluginMain wins where both are exported.
 */
#include "host/plugin_library.h"

#include "host/host_error.h"

namespace {
constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};
} // namespace

CPluginLibrary::CPluginLibrary(const std::string& path) : library(path) {
    for (const char* name : kEntryNames) {
        if (void* symbol = library.symbol(name)) {
            entryPoint = reinterpret_cast<vst2::EntryProc>(symbol);
            entrySymbol = name;
            break;
        }
    }
    if (!entryPoint) throw CHostError("'" + path + "' exports no VST 2 entry point (VSTPluginMain or main)");
}
