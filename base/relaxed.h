#pragma once

#include <atomic>

// A value one thread writes and another reads, where only the value matters:
// a relaxed atomic that reads and assigns like the plain value.
template <class T> class CRelaxed {
public:
    constexpr CRelaxed(T v = T()) : value(v) {}
    CRelaxed(const CRelaxed&) = delete;
    CRelaxed& operator=(const CRelaxed&) = delete;

    operator T() const { return value.load(std::memory_order_relaxed); }
    CRelaxed& operator=(T v) {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    T exchange(T v) { return value.exchange(v, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
