// Exported entry points of the module: the factory, and the load and unload
// calls of the host (nothing to set up: the factory is a static object).
#include "formats/vst3/vst3_factory.h"

#if defined(_WIN32)
#define VX_VST3_EXPORT __declspec(dllexport)
#else
#define VX_VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VX_VST3_EXPORT vst3::IPluginFactory* VX_VST3_CALL GetPluginFactory() {
    return &CVst3Factory::instance();
}

#if defined(_WIN32)
VX_VST3_EXPORT bool InitDll() {
    return true;
}
VX_VST3_EXPORT bool ExitDll() {
    return true;
}
#else
VX_VST3_EXPORT bool ModuleEntry(void*) {
    return true;
}
VX_VST3_EXPORT bool ModuleExit() {
    return true;
}
#endif
}
