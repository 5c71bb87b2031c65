/*
 * Opens, reads and writes files by UTF-8 path and sets environment variables, hiding the
 * differences between Windows and other systems. On Windows, paths are widened to UTF-16 before
 * they reach the C library; elsewhere they are passed as they are. Reading and writing whole files
 * report failure by CHostError with the path in the text, while opening for writing returns null.
 */
#include "host/file_io.h"

#include "host/host_error.h"

#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace file_io {

#ifdef _WIN32
std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call measures and the second fills. The length is passed explicitly, so no
    // terminator is counted; a failed conversion gives an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}
#endif

namespace {

std::FILE* openFile(const std::string& path, bool write) {
#ifdef _WIN32
    return _wfopen(widen(path).c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::FILE* openForWriting(const std::string& path) {
    return openFile(path, true);
}

std::vector<std::uint8_t> readFile(const std::string& path, std::size_t maxBytes) {
    std::unique_ptr<std::FILE, FileCloser> file(openFile(path, false));
    if (!file) throw CHostError("cannot open '" + path + "'");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got == 0) break;
        // Checked before the bytes are added, so the vector never exceeds the limit. A file of
        // exactly maxBytes passes.
        if (bytes.size() + got > maxBytes) throw CHostError("'" + path + "' is too large");
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread returns 0 both at the end and on an error; only this check tells them apart.
    if (std::ferror(file.get())) throw CHostError("cannot read '" + path + "'");
    return bytes;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* raw = openFile(path, true);
    if (!raw) throw CHostError("cannot create '" + path + "'");
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
    // fclose writes out what is still buffered, so its failure is a failed write too. It runs even
    // after a short fwrite, to release the file.
    const bool closed = std::fclose(raw) == 0;
    if (!written || !closed) throw CHostError("cannot write '" + path + "'");
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str());
    // The C runtime keeps its own copy of the environment, which getenv reads.
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

} // namespace file_io
