/*
 * Walks a fixed table of registry places and gathers the plug-in folders found there, reading
 * through the registry interface passed in.
 */
#include "installer/host_folders.h"

// The number of rows must match the 8 here and in the header; the row order becomes the order of
// the result.
const std::array<HostFolderKey, 8> kHostFolderKeys = {{
    {RegistryRoot::kCurrentUser, "Software\\FruityLoops 3\\General\\", "VST Plugins"},
    {RegistryRoot::kCurrentUser, "Software\\FruityLoops\\FL SETTINGS\\", "VST Plugins"},
    {RegistryRoot::kLocalMachine, "Software\\VST", "VSTPluginsPath"},
    {RegistryRoot::kCurrentUser, "Software\\Sonic Syndicate\\Orion\\VstInstrumentsDir\\", "0"},
    {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Platinum\\VstInstrumentsDir\\", "0"},
    {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Pro\\VstInstrumentsDir\\", "0"},
    {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Basic\\VstInstrumentsDir\\", "0"},
    {RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nTrack.Exe",
     "Path"},
}};

std::vector<std::string> readHostFolders(IRegistrySource& registry) {
    std::vector<std::string> folders;
    for (const HostFolderKey& key : kHostFolderKeys) {
        // A missing value adds nothing, so positions in the result need not match table rows; two
        // hosts naming one folder give two entries.
        if (std::optional<std::string> text = registry.readText(key.root, key.subKey, key.value)) {
            folders.push_back(std::move(*text));
        }
    }
    return folders;
}
