// A test library that exports its entry point only under the older name
// "main", as older plug-ins do.
#include "tests/host/fake_plugin.h"

extern "C" {
#if defined(_WIN32)
// The .def file exports this as "main".
__declspec(dllexport) vst2::AEffect* VX_VST_CALL vxTestMain(vst2::HostCallback host) {
    return FakePlugin::entry(host);
}
#else
// C++ reserves the name main for programs, so the symbol is given by label.
__attribute__((visibility("default"))) vst2::AEffect* vxTestMain(vst2::HostCallback host) __asm__("main");
vst2::AEffect* vxTestMain(vst2::HostCallback host) {
    return FakePlugin::entry(host);
}
#endif
}
