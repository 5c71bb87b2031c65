/*
 * Reads the steady clock for intervals and the system clock for calendar time, and blocks the
 * calling thread on request.
 */
#include "platform/sys/clock.h"

#include <chrono>
#include <thread>

namespace vx::sys {

std::uint32_t timeMs() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the value wraps about every 49.7 days; unsigned
    // subtraction still gives the right interval across one wrap.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t wallSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace vx::sys
