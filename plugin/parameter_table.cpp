/*
 * Maps the host's parameter indexes to the engine's switches, volumes and pattern choice. set()
 * rejects non-finite values, rounds switches to 0 or 1 and then stores; get() reads the same
 * fields back, and gives 0 for an index it has no case for.
 */
#include "plugin/parameter_table.h"

#include "engine/engine.h"
#include "plugin/parameter_names.h"

#include <cmath>
#include <cstring>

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
    // Copies the terminator too; the caller's buffer must have room for the whole name.
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return true;
}

void CParameterTable::set(std::int32_t index, float value) {
    // A value that is not a number would reach every module unchecked.
    if (!std::isfinite(value)) return;
    value = rounded(index, value);
    switch (index) {
    case 1:
        engine.bypassSwitch.store(value);
        break;
    case 33:
        engine.seriesSwitch.store(value);
        break;
    case 45:
        engine.inputVolume.store(value);
        break;
    case 46:
        engine.processedVolume.store(value);
        break;
    case 47:
        engine.masterVolumeLeft.store(value);
        break;
    case 48:
        engine.masterVolumeRight.store(value);
        break;
    case kPattern: {
        // Numbers past the grid are ignored; converting them could overflow.
        const float n = float(engine.patterns.cellCount() - 1) * value + 0.5f;
        // With 64 cells, 0.5 gives 63 * 0.5 + 0.5 = 32, and 1.0 gives 63.5, cut to 63. The range
        // is tested before the conversion to int.
        if (n > -1.0f && n < float(engine.patterns.cellCount())) engine.patterns.selectPattern(int(n));
        break;
    }
    default:
        break;
    }
}

float CParameterTable::get(std::int32_t index) {
    switch (index) {
    case 1:
        return engine.bypassSwitch.load();
    case 33:
        return engine.seriesSwitch.load();
    case 45:
        return engine.inputVolume.load();
    case 46:
        return engine.processedVolume.load();
    case 47:
        return engine.masterVolumeLeft.load();
    case 48:
        return engine.masterVolumeRight.load();
    case kPattern:
        // The inverse of set(): cell 32 of 64 reads as 32 / 63, about 0.508, which set() turns
        // back into 32.
        return float(engine.patterns.currentPattern()) / float(engine.patterns.cellCount() - 1);
    default:
        return 0.0f;
    }
}
