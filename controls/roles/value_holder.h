#pragma once

#include <atomic>

// One float value with get and set; controls override set to redraw and
// forward the value over their link.
class CValueHolder {
public:
    virtual ~CValueHolder() = default;
    // [any]
    virtual float get() { return value.load(std::memory_order_relaxed); }
    // [any]
    virtual void set(float v) { value.store(v, std::memory_order_relaxed); }
    // [any] The value itself, for readers that take it directly every block
    // (the chain's volumes and switches).
    std::atomic<float>& shared() { return value; }

protected:
    // Read by the audio thread while the user-interface thread writes it.
    std::atomic<float> value{0.0f};
};
