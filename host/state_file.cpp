/*
 * Reads a preset file of at most 64 MiB and hands its chunk to a plug-in, putting the path in
 * front of parse and ID errors.
 */
#include "host/state_file.h"

#include "host/file_io.h"
#include "host/host_error.h"
#include "host/plugin_instance.h"

namespace state_file {

namespace {
constexpr std::size_t kMaxStateFile = 64u << 20;
} // namespace

std::unique_ptr<CFxPreset> load(const std::string& path) {
    if (path.empty()) return nullptr;
    const auto bytes = file_io::readFile(path, kMaxStateFile);
    try {
        return std::make_unique<CFxPreset>(CFxPreset::parse(bytes));
    } catch (const CHostError& e) {
        throw CHostError("'" + path + "': " + e.what());
    }
}

void apply(CPluginInstance& plugin, const CFxPreset& preset, const std::string& path) {
    const vst2::AEffect& e = plugin.effect();
    try {
        preset.checkPlugin(e.uniqueID);
    } catch (const CHostError& error) {
        throw CHostError("'" + path + "': " + error.what());
    }
    // Both refusals come before setChunk, so a rejected preset leaves the plug-in's state alone.
    // The chunk goes in as a program unless the preset is a bank.
    if (!(e.flags & vst2::effFlagsProgramChunks))
        throw CHostError("the plug-in does not keep its state as chunks; '" + path + "' cannot be applied");
    plugin.setChunk(preset.chunk, !preset.bank);
}

} // namespace state_file
