#pragma once

#include "controls/control.h"

#include <atomic>
#include <cstdint>

// LED lit when its input equals its match value. Lamps that show one choice
// among several are chained: each passes its input on over link 1.
class CLamp : public CControl, public CListener, public CLinkSet {
public:
    enum Input { kShow = 1 };
    enum Style : int { kRound = 0, kBar = 1 };

    // [any]
    Kind kind() const override { return kLamp; }
    // [ui]
    void initialise(int x, int y, int style, float matchValue, bool initiallyOn, CControlOwner* owner,
                    std::int32_t parameterIndex = kNoParameter);
    void initialise(const CControlSetup& s) override;

    // [any] Input 1: lit when v equals the match value (as floats); v goes
    // on to the next lamp and, with a parameter, to the host.
    float input(int n, float v) override;

    // [any]
    bool isOn() const { return lit.load(std::memory_order_relaxed); }
    float matchValue() const { return match; }
    int style() const { return lampStyle; }

private:
    std::atomic<bool> lit{false};
    float match = 1.0f;
    int lampStyle = kRound;
};
