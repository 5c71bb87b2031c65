#pragma once

#include <string>

// The names the bundle gives the instrument, its editor and its properties.
namespace vx::lv2 {

inline constexpr const char* kPluginUri = "urn:quillon:vornix";
inline constexpr const char* kUiUri = "urn:quillon:vornix#ui";
// The rest of the state (today's chunk) and the loop files, one key each.
inline constexpr const char* kStateUri = "urn:quillon:vornix#state";
inline constexpr const char* kLoopKeyPrefix = "urn:quillon:vornix#loop";
inline constexpr int kLoopKeys = 16;
inline constexpr const char* kBinary = "vornix.so";

inline std::string propertyUri(const std::string& symbol) {
    return std::string(kPluginUri) + "#" + symbol;
}
inline std::string loopKey(int n) {
    return std::string(kLoopKeyPrefix) + std::to_string(n);
}

// Port numbers, in the order the bundle lists them.
enum Port : unsigned { kControlPort = 0, kNotifyPort = 1, kLeftOut = 2, kRightOut = 3, kPortCount = 4 };

} // namespace vx::lv2
