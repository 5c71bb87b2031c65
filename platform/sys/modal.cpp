/*
 * Counts the live CModalScope objects in one atomic, so nested modal calls add up and each scope's
 * end takes back its own step.
 */
#include "platform/sys/modal.h"

#include <atomic>

namespace vx::sys {
namespace {
// Relaxed order is enough for a bare count that publishes no other data.
std::atomic<int> depth{0};
} // namespace

int modalDepth() {
    return depth.load(std::memory_order_relaxed);
}

CModalScope::CModalScope() {
    depth.fetch_add(1, std::memory_order_relaxed);
}

CModalScope::~CModalScope() {
    depth.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace vx::sys
