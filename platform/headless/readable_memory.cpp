#include "platform/gui/platform_frame.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vx::gui::detail {

bool readMemory(const void* p, void* out, std::size_t bytes) {
    if (!p || !out || bytes == 0) return false;
    // The kernel copies for us and reports a bad address instead of faulting.
    unsigned char* to = static_cast<unsigned char*>(out);
    const unsigned char* at = static_cast<const unsigned char*>(p);
    bool refused = false;
    for (std::size_t done = 0; done < bytes && !refused;) {
        const std::size_t n = bytes - done;
        iovec local{to + done, n};
        iovec remote{const_cast<unsigned char*>(at + done), n};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (got == ssize_t(n)) {
            done += n;
            continue;
        }
        if (got >= 0 || errno == EFAULT) return false;
        refused = true; // a sandbox may forbid the call
    }
    if (!refused) return true;
    // A pipe write reads the memory the same way.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    bool ok = true;
    for (std::size_t done = 0; done < bytes && ok;) {
        const std::size_t n = bytes - done < 512 ? bytes - done : 512;
        ok = write(ends[1], at + done, n) == ssize_t(n);
        ok = ok && read(ends[0], to + done, n) == ssize_t(n);
        done += n;
    }
    close(ends[0]);
    close(ends[1]);
    return ok;
}

} // namespace vx::gui::detail
