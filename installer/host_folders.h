#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

enum class RegistryRoot { kCurrentUser, kLocalMachine };

// One place where a host records its plug-in folder.
struct HostFolderKey {
    RegistryRoot root;
    const char* subKey;
    const char* value;
};

// The hosts' folder records, in the order the list is filled.
extern const std::array<HostFolderKey, 8> kHostFolderKeys;

// Read access to the registry, so that the list can be filled from a fake one.
class IRegistrySource {
public:
    virtual ~IRegistrySource() = default;
    // [ui] The text of the value, or nothing when the key or value is missing
    // or unreadable.
    virtual std::optional<std::string> readText(RegistryRoot root, const std::string& subKey,
                                                const std::string& value) = 0;
};

// [ui] Every folder the hosts have recorded, in table order. Nothing is
// checked: an empty or missing folder is passed on as recorded.
std::vector<std::string> readHostFolders(IRegistrySource& registry);
