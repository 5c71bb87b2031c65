// Exported entry points. Hosts look up VSTPluginMain first and fall back to
// main; both create one instance per call.
#include "formats/vst2/vst_plugin.h"

#include <new>

extern "C" {

#if defined(_WIN32)
__declspec(dllexport) vst2::AEffect* VX_VST_CALL VSTPluginMain(vst2::HostCallback host)
#else
__attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host)
#endif
{
    return CVstPlugin::createInstance(host);
}

#if !defined(_WIN32)
// C++ reserves the name main for programs, so the symbol is given by label.
__attribute__((visibility("default"))) vst2::AEffect* vxLegacyMain(vst2::HostCallback host) __asm__("main");
vst2::AEffect* vxLegacyMain(vst2::HostCallback host) {
    return CVstPlugin::createInstance(host);
}
#endif
}
