#pragma once

#include "controls/roles/listener.h"

#include <array>
#include <cstddef>

// A single outgoing link: one listener and one of its inputs.
struct CLink {
    CListener* target = nullptr;
    int input = 0;

    void connect(CListener* listener, int inputNumber) {
        target = listener;
        input = inputNumber;
    }
    void send(float v) const { notify(target, input, v); }
};

// Twenty numbered outgoing links (1..20).
class CLinkSet {
public:
    static constexpr int kLinks = 20;

    CLinkSet() = default;
    virtual ~CLinkSet() = default;

    void connect(int k, int inputNumber, CListener* listener) {
        if (k >= 1 && k <= kLinks) links[std::size_t(k - 1)].connect(listener, inputNumber);
    }
    // Link k goes to input k of the listener, for every k.
    void connectAll(CListener* listener) {
        for (int k = 1; k <= kLinks; ++k) links[std::size_t(k - 1)].connect(listener, k);
    }
    // [any]
    void send(int k, float v) const {
        if (k >= 1 && k <= kLinks) links[std::size_t(k - 1)].send(v);
    }
    // Link k; a number outside 1..20 gives an unconnected link.
    const CLink& link(int k) const {
        static const CLink none{};
        return k >= 1 && k <= kLinks ? links[std::size_t(k - 1)] : none;
    }

private:
    std::array<CLink, kLinks> links{};
};
