/*
 * Reads one string value from the registry and returns it as UTF-8, closing the key before judging
 * the result.
 */
#include "installer/win32/win32_registry.h"

#include "installer/win32/wide_text.h"

#include <windows.h>

std::optional<std::string> CWin32Registry::readText(RegistryRoot root, const std::string& subKey,
                                                    const std::string& value) {
    HKEY base = root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(base, widen(subKey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t text[MAX_PATH + 1] = {};
    DWORD type = 0;
    // One element less than the buffer holds: a full read of MAX_PATH characters puts the
    // terminator at index MAX_PATH, still inside. Longer text fails with ERROR_MORE_DATA and gives
    // nothing.
    DWORD bytes = MAX_PATH * sizeof(wchar_t);
    LONG rc =
        RegQueryValueExW(key, widen(value).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // The stored text need not end in a terminator.
    text[bytes / sizeof(wchar_t)] = L'\0';
    return narrow(text);
}
