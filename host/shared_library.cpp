/*
 * Loads a shared library from exactly the file given, looks up its exports and unloads it with the
 * object, on Windows or through dlopen. The constructor throws CHostError when the load fails, so
 * an object that exists holds a loaded handle, which symbol and the destructor use without a null
 * check.
 */
#include "host/shared_library.h"

#include "host/file_io.h"
#include "host/host_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32
std::string lastErrorText() {
    // Read first, since the calls below may overwrite the thread's last error. The code is also
    // the fallback text, such as "error 126".
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n && text ? file_io::narrow(std::wstring(text, n)) : std::string();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    // The system text may hold an unfilled "%1" insert for the file name.
    for (std::size_t at; (at = message.find("%1")) != std::string::npos;) message.replace(at, 2, "this file");
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}
#endif

} // namespace

CSharedLibrary::CSharedLibrary(const std::string& path) : libraryPath(path) {
#ifdef _WIN32
    // A full path, so that the named file is loaded and not a namesake from
    // the library search path.
    const std::wstring wide = file_io::widen(path);
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(wide.c_str(), DWORD(sizeof full / sizeof full[0]), full, nullptr);
    // Zero means failure; a result at or above the buffer's 1040 characters is the length needed,
    // with no usable path in full.
    if (n == 0 || n >= sizeof full / sizeof full[0]) throw CHostError("cannot load '" + path + "': bad path");
    if (GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES)
        throw CHostError("cannot load '" + path + "': no such file");
    HMODULE module = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) throw CHostError("cannot load '" + path + "': " + lastErrorText());
    handle = module;
#else
    // dlopen searches the library path for a bare name; "./" keeps it to the
    // named file.
    const std::string local = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols out of later loads.
    handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw CHostError("cannot load '" + path + "': " + (why ? why : "not a loadable library"));
    }
#endif
}

CSharedLibrary::~CSharedLibrary() {
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

void* CSharedLibrary::symbol(const char* name) const {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    // Clears an older error, so that the dlerror after dlsym speaks only of this lookup.
    dlerror();
    void* found = dlsym(handle, name);
    return dlerror() ? nullptr : found;
#endif
}
