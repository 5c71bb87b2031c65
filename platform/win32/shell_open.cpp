#include "platform/sys/shell_open.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <shellapi.h>

namespace vx::sys::detail {

// The default action, no parameters, hidden show state; the result is not
// examined.
void launchDocument(const std::string& folder, const std::string& file) {
    const std::wstring wideFolder = win32::widen(folder);
    const std::wstring wideFile = win32::widen(file);
    ShellExecuteW(GetActiveWindow(), L"open", wideFile.c_str(), nullptr,
                  wideFolder.empty() ? nullptr : wideFolder.c_str(), SW_HIDE);
}

} // namespace vx::sys::detail
