// A test library without any VST 2 entry point.
extern "C" {
#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int vxNotAPlugin(int x) {
    return x + 1;
}
}
