#pragma once

#include "host/fx_preset.h"

#include <memory>
#include <string>

class CPluginInstance;

// A saved state given on the command line: read and checked before the
// plug-in is touched, applied once the instance exists.
namespace state_file {

// [ui] nullptr for an empty path; throws CHostError naming the file.
std::unique_ptr<CFxPreset> load(const std::string& path);
// [ui] Throws CHostError when the state belongs to another plug-in or the
// plug-in keeps no chunks.
void apply(CPluginInstance& plugin, const CFxPreset& preset, const std::string& path);

} // namespace state_file
