#include "platform/sys/shell_open.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

extern char** environ;

namespace vx::sys::detail {
namespace {
// The program's full path from PATH, found before forking so that the
// children only make system calls that are safe in a forked copy of a
// threaded host.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}
} // namespace

// xdg-open runs as a grandchild: the middle child exits at once, so the
// opener belongs to init and the host has nothing left to reap. The path is
// one argument, never shell text.
void launchDocument(const std::string& folder, const std::string& file) {
    const std::string program = findProgram("xdg-open");
    if (program.empty()) return;
    const std::string path = folder.empty() ? file : folder + "/" + file;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    const pid_t middle = fork();
    if (middle < 0) return;
    if (middle == 0) {
        if (!folder.empty() && chdir(folder.c_str()) != 0) {
            // The page is named by its full path; the working folder is a courtesy.
        }
        const pid_t opener = fork();
        if (opener == 0) {
            execve(program.c_str(), argv, environ);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace vx::sys::detail
