#pragma once

#include <cstdint>

namespace vx::sys {

// Milliseconds of a monotonic system clock (wraps like a 32-bit tick count).
std::uint32_t timeMs();
void sleepMs(int ms);
// Seconds since the epoch, for seeding generators.
std::int64_t wallSeconds();

} // namespace vx::sys
