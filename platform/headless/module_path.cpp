#include "platform/sys/module_path.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace vx::sys {
namespace {
// Any object of this library: its address names the module.
const char marker = 0;
} // namespace

std::string modulePath() {
    Dl_info info{};
    if (dladdr(&marker, &info) == 0 || info.dli_fname == nullptr) return {};
    // dladdr can report the name the library was opened by; make it absolute.
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
    return info.dli_fname;
}

} // namespace vx::sys
