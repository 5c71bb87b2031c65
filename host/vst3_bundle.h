#pragma once

#include <string>

// Where the binary of a VST 3 bundle lies for the system vornix-host runs
// on: NAME.vst3/Contents/<architecture>/NAME.so on Linux, .../NAME.vst3 on
// Windows; a plain file named .vst3 is taken as the binary itself.
namespace vst3_bundle {

// [any] The folder name of this system's binaries ("x86_64-linux", "x86-win", ...).
const char* architecture();
// [any] Whether path ends in ".vst3" (a bundle or a single-file module).
bool isVst3Path(const std::string& path);
// [ui] The binary to load; throws CHostError when the bundle has none for
// this system.
std::string binaryPath(const std::string& bundle);

} // namespace vst3_bundle
