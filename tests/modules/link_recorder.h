#pragma once

#include "controls/roles/listener.h"

#include <array>

// Remembers the last value and the count of calls on every input, to see
// what a module reports over its links.
class CLinkRecorder : public CListener {
public:
    float input(int n, float v) override {
        if (n >= 1 && n <= 20) {
            last[std::size_t(n)] = v;
            ++calls[std::size_t(n)];
        }
        return 0.0f;
    }
    std::array<float, 21> last{};
    std::array<int, 21> calls{};
};
