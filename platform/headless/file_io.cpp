/*
 * Opens stdio streams by UTF-8 path and seeks, tells and measures in them with std::int64_t
 * offsets; plain reading is limited to regular files, while modes that can write go straight to
 * fopen.
 */
#include "platform/sys/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vx::sys {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
    if (utf8Path.empty()) return nullptr;
    // "r" and "rb" count as reading, "r+", "r+b" and "rb+" do not. Testing mode[1] for 0 first
    // keeps mode[2] from being read past the end of "r".
    const bool reading = mode[0] == 'r' && mode[1] != '+' && (mode[1] == 0 || mode[2] != '+');
    if (!reading) return std::fopen(utf8Path.c_str(), mode);
    // Only regular files: a path from a saved state that names a pipe or a
    // device must not block or stream forever.
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file tested is the one that gets read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool seekFile(std::FILE* f, std::int64_t offset) {
    if (offset < 0) return false;
    return fseeko(f, off_t(offset), SEEK_SET) == 0;
}

std::int64_t tellFile(std::FILE* f) {
    return std::int64_t(ftello(f));
}

// Measures by seeking to the end, then puts the position back; -1 on failure.
std::int64_t fileSize(std::FILE* f) {
    const off_t here = ftello(f);
    if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(f);
    if (fseeko(f, here, SEEK_SET) != 0) return -1;
    return std::int64_t(end);
}

bool isFolder(const std::string& utf8Path) {
    struct stat st {};
    return !utf8Path.empty() && ::stat(utf8Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace vx::sys
