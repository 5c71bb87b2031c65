#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the installer logic needs from its window: the sorted folder list,
// the Install button, the folder picker, message boxes and the program's
// embedded archive.
class IInstallerView {
public:
    virtual ~IInstallerView() = default;
    // [ui] Inserts in the list's sort order (duplicates kept); returns the new index.
    virtual int addEntry(const std::string& text) = 0;
    // [ui]
    virtual void deleteEntry(int index) = 0;
    // [ui]
    virtual int entryCount() const = 0;
    // [ui]
    virtual std::string entryText(int index) const = 0;
    // [ui] The selected index, or -1.
    virtual int selectedEntry() const = 0;
    // [ui] Selects an index; -1 clears the selection.
    virtual void selectEntry(int index) = 0;
    // [ui]
    virtual void enableInstall(bool enabled) = 0;
    // [ui] The folder the user picked, or nothing when cancelled.
    virtual std::optional<std::string> pickFolder() = 0;
    // [ui] A plain OK box with the program's title.
    virtual void showMessage(const std::string& text) = 0;
    // [ui]
    virtual void redraw() = 0;
    // [ui] The embedded archive's bytes, or nothing when the resource is missing.
    virtual std::optional<std::span<const std::uint8_t>> archive() = 0;
    // [ui] Whether the VST 3 option is ticked (it starts ticked).
    virtual bool vst3Chosen() const = 0;
    // [ui] The system's VST 3 folder for the installer's own bitness, or
    // nothing when the system names no such place.
    virtual std::optional<std::string> vst3Folder() const = 0;
    // [ui] The embedded archive of the VST 3 bundle, or nothing.
    virtual std::optional<std::span<const std::uint8_t>> vst3Archive() = 0;
};
