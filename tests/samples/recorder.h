#pragma once

#include "controls/roles/listener.h"

#include <mutex>
#include <utility>
#include <vector>

namespace wavtest {

// A listener that remembers every value it was given.
struct Recorder : CListener {
    float input(int n, float v) override {
        std::lock_guard<std::mutex> lock(m);
        calls.emplace_back(n, v);
        return 0.0f;
    }
    // The last value on input n, or the fallback when none came.
    float last(int n, float fallback = -999.0f) const {
        std::lock_guard<std::mutex> lock(m);
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->first == n) return it->second;
        return fallback;
    }
    int count(int n) const {
        std::lock_guard<std::mutex> lock(m);
        int k = 0;
        for (const auto& c : calls) k += c.first == n;
        return k;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m);
        calls.clear();
    }

    mutable std::mutex m;
    std::vector<std::pair<int, float>> calls;
};

} // namespace wavtest
