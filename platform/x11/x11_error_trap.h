#pragma once

#include <X11/Xlib.h>

#include <atomic>

namespace vx::gui::x11 {

// Xlib's default handler ends the process on any error; a host may destroy
// its window under us at any moment, so the calls that can meet a dead
// window run with a handler that only counts.
inline std::atomic<int> errorCount{0};

class CErrorTrap {
public:
    explicit CErrorTrap(::Display* d) : display(d), before(errorCount.load()) {
        previous = XSetErrorHandler(&CErrorTrap::count);
    }
    ~CErrorTrap() { XSetErrorHandler(previous); }
    CErrorTrap(const CErrorTrap&) = delete;
    CErrorTrap& operator=(const CErrorTrap&) = delete;
    // Waits for the server's answers, then tells whether any was an error.
    bool failed() {
        XSync(display, False);
        return errorCount.load() != before;
    }

private:
    static int count(::Display*, XErrorEvent*) {
        errorCount.fetch_add(1);
        return 0;
    }
    ::Display* display;
    int before;
    int (*previous)(::Display*, XErrorEvent*) = nullptr;
};

} // namespace vx::gui::x11
