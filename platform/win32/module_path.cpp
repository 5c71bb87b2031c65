/*
 * Finds the file of the module that holds this code by looking up the address of one of its own
 * objects, so a plug-in gets its own path and not the host's.
 */
#include "platform/sys/module_path.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vx::sys {
namespace {
// Any object of this library: its address names the module.
const char marker = 0;
} // namespace

std::string modulePath() {
    HMODULE module = nullptr;
    // The lookup leaves the module's load count alone, so no FreeLibrary is due.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&marker), &module))
        return {};
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return {};
        // A length equal to the buffer size means the path was cut off. The buffer then doubles
        // from 260 characters up to 33280, the last size tried.
        if (n < buffer.size()) {
            buffer.resize(n);
            return win32::narrow(buffer);
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace vx::sys
