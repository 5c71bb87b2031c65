#pragma once

#include "engine/event_cursor.h"

#include <array>
#include <cstdint>

class CEngine;
class CSampleSlot;

// The audio thread's view of the engine, kept across blocks.
struct CBlockContext {
    static constexpr int kMaxActiveLoops = 10;
    static constexpr std::int32_t kTickPeriodMinusOne = 257;

    std::int32_t controlTickCounter = kTickPeriodMinusOne;
    std::int32_t silenceCounter = 0;
    bool soundActive = true;
    std::array<CSampleSlot*, kMaxActiveLoops + 1> activeLoops{};
    std::array<float, kMaxActiveLoops + 1> activeGains{};
    CEngine* engine = nullptr;
    CSampleSlot* currentLoop = nullptr;
    bool bound = false;
    CEventCursor events;
    std::int32_t sampleIndex = 0;

    // Transport between blocks.
    std::uint32_t repositionCounter = 0;
    std::int32_t expectedPosition = 0;
    double lastHostBeatPosition = 0.0;
    // The playback gate of the raw path, decided once per block by the transport.
    bool rawGateOpen = true;

    // True when the control tick is due at this sample; advances the counter.
    bool tickDue() {
        if (controlTickCounter > 256) {
            controlTickCounter = 0;
            return true;
        }
        ++controlTickCounter;
        return false;
    }
};
