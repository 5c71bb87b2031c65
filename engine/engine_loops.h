#pragma once

#include "controls/roles/listener.h"
#include "samples/beat_lamp_driver.h"
#include "samples/sample_slot.h"
#include "samples/slot_bank.h"
#include "samples/waveform_view.h"

#include <array>

#include <cstdint>

class CEngine;

// Passes what it receives on input 1 to the host as one parameter.
class CParameterReport : public CListener {
public:
    // [any]
    float input(int n, float v) override;

    CEngine* engine = nullptr;
    std::int32_t index = 0;
};

// The loops of one instance: the slot bank with its ten slots and preview
// slot, and the spare slot that only takes part in patterns.
struct CEngineLoops {
    static constexpr std::int32_t kSyncOffsetParameter = 49;

    // [ui] Wiring step 2: the engine's values and handshake, the beat lamps
    // as the slots' beat sink, the sync offset reported as parameter 49.
    void wire(CEngine& engine);

    CSlotBank bank;
    CSampleSlot spare;
    CBeatLampDriver beatLamps;
    CParameterReport syncOffsetReport;
    // One waveform display per slot of the default grid.
    std::array<CWaveformView, CSlotBank::kDefaultRows * CSlotBank::kDefaultColumns> displays;
};
