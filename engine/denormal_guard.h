#pragma once

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define VX_HAVE_MXCSR 1
#endif

// Flush-to-zero and denormals-are-zero for the length of a callback; the
// host's floating-point mode comes back on return.
class CDenormalGuard {
public:
#ifdef VX_HAVE_MXCSR
    CDenormalGuard() : saved(_mm_getcsr()) {
        _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
    }
    ~CDenormalGuard() {
        _mm_setcsr(saved);
    }
#else
    CDenormalGuard() = default;
#endif
    CDenormalGuard(const CDenormalGuard&) = delete;
    CDenormalGuard& operator=(const CDenormalGuard&) = delete;

private:
#ifdef VX_HAVE_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved;
#endif
};
