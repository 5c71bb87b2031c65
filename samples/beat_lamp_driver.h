#pragma once

#include "controls/roles/link_set.h"
#include "controls/roles/listener.h"

#include <atomic>
#include <cstdint>

// Turns the play position into the beat within a 4/4 bar and lights the
// matching one of the four chained beat lamps (link 2).
class CBeatLampDriver : public CListener, public CLinkSet {
public:
    enum Input { kBeatsInRun = 1, kPosition = 2 };
    static constexpr std::int32_t kBeatsPerBar = 4;

    // [any] 1: beats in a run (from the current slot); [audio] 2: run fraction,
    // at every control tick.
    float input(int n, float v) override;

    std::int32_t beats() const { return beatCount.load(std::memory_order_relaxed); }
    std::int32_t lastBeat() const { return last; }
    bool lit() const { return lamp; }

private:
    std::atomic<std::int32_t> beatCount{4};
    std::int32_t last = 0;
    bool lamp = false;
};
