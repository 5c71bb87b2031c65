#pragma once

#include <cstdint>

class CEngine;

// The 52 host parameters: where a value goes, what getParameter answers and
// the parameter names. A parameter owned by a panel control reaches its
// module only through that control.
class CParameterTable {
public:
    static constexpr std::int32_t kCount = 52;
    static constexpr std::int32_t kPattern = 50;
    static constexpr std::int32_t kSample = 51;
    static constexpr std::int32_t kSyncOffset = 49;

    explicit CParameterTable(CEngine& e) : engine(e) {}

    // [any] Routes value (already guarded against echoes by the caller).
    void set(std::int32_t index, float value);
    // [any]
    float get(std::int32_t index);
    // [any] Copies the full name (at most kParameterNameBytes with its
    // terminator) for 0..51, 53 and 54; false, buffer untouched, otherwise.
    static bool name(std::int32_t index, char* buffer);

    // [any] Switches take 0.5 or more as on; other values pass unchanged.
    static bool isSwitch(std::int32_t index);
    static float rounded(std::int32_t index, float value);

private:
    CEngine& engine;
};
