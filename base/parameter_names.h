#pragma once

#include <cstdint>

// Names of the host parameters 0..51 and of the two randomize-only items 53
// ("Post Filter: Profile") and 54 ("Sequencer"); nullptr for 52 and for any
// other index. They double as the randomize keys of the settings file.
const char* parameterName(std::int32_t index);

// Longest name plus its terminator: what getParameterName may write.
inline constexpr int kParameterNameBytes = 29;
