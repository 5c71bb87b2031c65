#pragma once

#include "installer/file_system.h"
#include "installer/host_folders.h"
#include "installer/installer_view.h"

#include <string>

// The installer dialog's behaviour, apart from the window that shows it:
// which folders are offered, how a choice is made, and the install itself.
class CInstallerLogic {
public:
    CInstallerLogic(IInstallerView& view, IRegistrySource& registry, IFileSystem& fs);

    // [ui] The hosts' folders and the browse entry; nothing selected.
    void fillList();
    // [ui] The list's selection moved.
    void selectionChanged();
    // [ui] The Install button was pressed.
    void install();

    // [ui]
    const std::string& selectedFolder() const { return folder; }

private:
    int findBrowseEntry() const;
    // After the VST 2 part: the bundle into the VST 3 folder, when chosen.
    void installVst3();

    IInstallerView& view;
    IRegistrySource& registry;
    IFileSystem& fs;
    std::string folder;
};
