#include "instrument/parameter_table.h"

#include "base/parameter_names.h"
#include "engine/engine.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t kEnvProfile = 24, kEnvType = 25, kLfoType = 32, kPostType = 36;

// Host values outside 0..1 for the parameters that turn a value into an
// index; the rest pass on as the host sent them.
float unit(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

bool CParameterTable::isSwitch(std::int32_t index) {
    return index == 0 || index == 1 || index == 29 || index == 33 || index == 44;
}

float CParameterTable::rounded(std::int32_t index, float value) {
    if (!isSwitch(index)) return value;
    return value >= 0.5f ? 1.0f : 0.0f;
}

bool CParameterTable::name(std::int32_t index, char* buffer) {
    const char* text = parameterName(index);
    if (text == nullptr || buffer == nullptr) return false;
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return true;
}

void CParameterTable::set(std::int32_t index, float value) {
    // A value that is not a number would reach every module unchecked.
    if (!std::isfinite(value) || index < 0 || index >= kCount) return;
    value = rounded(index, value);
    CEngineModules& m = engine.modules;
    CSlotBank& bank = engine.loops.bank;
    switch (index) {
    case kEnvProfile:
        notify(&m.envFilterLeft, CEnvFilter::kProfile, value);
        return;
    case kEnvType:
        notify(&m.envFilterLeft, CEnvFilter::kFilterType, value);
        return;
    case kLfoType:
        notify(&m.lfoFilter, CLfoFilter::kFilterType, value);
        return;
    case kPostType:
        notify(&m.postFilterLeft, CPostFilter::kType, value);
        return;
    case kSyncOffset:
        // Negative values are the offset buttons' steps, not a host value.
        notify(&bank, CSlotBank::kSyncOffset, unit(value));
        return;
    case kPattern: {
        // Numbers past the grid are ignored; converting them could overflow.
        const float n = float(engine.patterns.cellCount() - 1) * value + 0.5f;
        if (n > -1.0f && n < float(engine.patterns.cellCount())) engine.patterns.selectPattern(int(n));
        return;
    }
    case kSample: {
        // The ring's value: the press value n / 9 of the button to light.
        const int last = bank.slotCount() - 1;
        const int n = int(float(last) * unit(value) + 0.5f);
        if (CValueHolder* ring = engine.parameterControl(index)) ring->set(float(n) / float(last));
        return;
    }
    default:
        if (CValueHolder* control = engine.parameterControl(index)) control->set(value);
        return;
    }
}

float CParameterTable::get(std::int32_t index) {
    if (index < 0 || index >= kCount) return 0.0f;
    CEngineModules& m = engine.modules;
    CSlotBank& bank = engine.loops.bank;
    switch (index) {
    case kEnvProfile:
        return float(m.envFilterLeft.profile()) * 0.33333334f;
    case kEnvType:
        return float(std::int32_t(m.envFilterLeft.type)) * 0.5f;
    case 30:
        return float(m.lfoFilter.oscillator()) * 0.25f;
    case kLfoType:
        return float(m.lfoFilter.filterType()) * 0.5f;
    case kPostType:
        return float(std::int32_t(m.postFilterLeft.type)) * 0.5f;
    case kSyncOffset: {
        CSampleSlot& loop = bank.previewActive() ? bank.previewSlot() : *bank.currentSlot();
        return float(loop.syncOffset()) / 64.0f;
    }
    case kPattern:
        return float(engine.patterns.currentPattern()) / float(engine.patterns.cellCount() - 1);
    case kSample:
        return float(bank.currentIndex()) / float(bank.slotCount() - 1);
    default:
        if (CValueHolder* control = engine.parameterControl(index)) return control->get();
        return 0.0f;
    }
}
