/*
 * Opens and measures files on Windows through stdio streams, with UTF-8 names widened for the
 * system and positions kept in 64 bits. Failures come back as nullptr, false or -1.
 */
#include "platform/sys/file_io.h"

#include "platform/win32/wide_text.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace vx::sys {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
    if (utf8Path.empty()) return nullptr;
    const std::wstring path = win32::widen(utf8Path);
    // widen() returns an empty string when the conversion fails.
    if (path.empty()) return nullptr;
    std::wstring wideMode;
    // stdio mode strings are plain ASCII, so each character can be widened by itself.
    for (const char* m = mode; *m; ++m) wideMode += wchar_t(*m);
    std::FILE* f = _wfopen(path.c_str(), wideMode.c_str());
    // Only disk files: a name from a saved state such as "CON" or a pipe
    // must not wait for input forever.
    if (f && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != FILE_TYPE_DISK) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool seekFile(std::FILE* f, std::int64_t offset) {
    if (offset < 0) return false;
    return _fseeki64(f, offset, SEEK_SET) == 0;
}

std::int64_t tellFile(std::FILE* f) {
    return _ftelli64(f);
}

std::int64_t fileSize(std::FILE* f) {
    const std::int64_t here = _ftelli64(f);
    // The size is found by moving to the end, so the stream must not be used from another thread
    // meanwhile.
    if (here < 0 || _fseeki64(f, 0, SEEK_END) != 0) return -1;
    const std::int64_t end = _ftelli64(f);
    // Without the way back the caller's next read would start at the end of the file; if it fails,
    // the size counts as unknown too.
    if (_fseeki64(f, here, SEEK_SET) != 0) return -1;
    return end;
}

bool isFolder(const std::string& utf8Path) {
    if (utf8Path.empty()) return false;
    const std::wstring path = win32::widen(utf8Path);
    if (path.empty()) return false;
    const DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so without the first
    // test a missing path would pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace vx::sys
