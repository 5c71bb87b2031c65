/*
 * Chooses the plug-in's format from the path alone: whatever is not recognised as VST 3 is opened
 * as VST 2.
 */
#include "host/plugin.h"

#include "host/vst2_plugin.h"
#include "host/vst3_bundle.h"
#include "host/vst3_plugin.h"

bool isVst3Path(const std::string& path) {
    return vst3_bundle::isVst3Path(path);
}

std::unique_ptr<CPlugin> openPlugin(const std::string& path) {
    if (isVst3Path(path)) return std::make_unique<CVst3Plugin>(path);
    return std::make_unique<CVst2Plugin>(path);
}
