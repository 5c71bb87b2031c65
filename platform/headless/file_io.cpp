#include "platform/sys/file_io.h"

#include <sys/types.h>

namespace vx::sys {

std::FILE* openFile(const std::string& utf8Path, const char* mode) {
    if (utf8Path.empty()) return nullptr;
    return std::fopen(utf8Path.c_str(), mode);
}

bool seekFile(std::FILE* f, std::int64_t offset) {
    if (offset < 0) return false;
    return fseeko(f, off_t(offset), SEEK_SET) == 0;
}

std::int64_t tellFile(std::FILE* f) {
    return std::int64_t(ftello(f));
}

std::int64_t fileSize(std::FILE* f) {
    const off_t here = ftello(f);
    if (here < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
    const off_t end = ftello(f);
    if (fseeko(f, here, SEEK_SET) != 0) return -1;
    return std::int64_t(end);
}

} // namespace vx::sys
