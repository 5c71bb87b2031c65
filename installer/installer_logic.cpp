/*
 * Fills the folder list, follows the user's selection and runs the installs, reaching the window,
 * registry and disk only through the three interfaces it is given. The folder member links the
 * steps: selectionChanged sets it and install reads it.
 */
#include "installer/installer_logic.h"

#include "installer/install_run.h"
#include "installer/installer_texts.h"

CInstallerLogic::CInstallerLogic(IInstallerView& v, IRegistrySource& r, IFileSystem& f)
    : view(v), registry(r), fs(f) {}

void CInstallerLogic::fillList() {
    for (const std::string& hostFolder : readHostFolders(registry)) view.addEntry(hostFolder);
    view.addEntry(installer_texts::kBrowseEntry);
    view.selectEntry(-1);
}

int CInstallerLogic::findBrowseEntry() const {
    for (int i = 0; i < view.entryCount(); ++i) {
        // Both forms of the browse entry are known by their first five letters, so "Other:
        // D:\Plugins" still opens the picker when selected again.
        std::string head = view.entryText(i).substr(0, 5);
        if (head == "Click" || head == "Other") return i;
    }
    return -1;
}

void CInstallerLogic::selectionChanged() {
    int selected = view.selectedEntry();
    if (selected >= 0) {
        int browse = findBrowseEntry();
        if (selected != browse) {
            view.enableInstall(true);
            folder = view.entryText(selected);
        } else if (std::optional<std::string> picked = view.pickFolder()) {
            // Reached only when a folder was picked; cancelling keeps the earlier folder and the
            // list as they were.
            folder = *picked;
            view.deleteEntry(browse);
            // The list is sorted, so the new entry's place is known only from the index addEntry
            // returns.
            view.selectEntry(view.addEntry(installer_texts::kOtherPrefix + folder));
            view.enableInstall(true);
        }
    }
    view.redraw();
}

void CInstallerLogic::install() {
    if (folder.empty()) return;
    std::optional<std::span<const std::uint8_t>> zip = view.archive();
    InstallOutcome outcome;
    if (zip) outcome = installArchive(*zip, folder, fs);
    // An archive that cannot be read is as unusable as a missing one.
    if (!outcome.opened) {
        view.showMessage(installer_texts::kInitFailed);
        return;
    }
    if (outcome.failed > 0) {
        view.showMessage(installer_texts::kInstallFailed);
        return;
    }
    // Copy: the entry that holds the folder's text is about to go.
    std::string installed = folder;
    view.showMessage(installer_texts::kInstalledTo + installed);
    // Removes the first exact match only; a browsed folder is listed behind its prefix, so it does
    // not match and stays.
    for (int i = 0; i < view.entryCount(); ++i) {
        if (view.entryText(i) == installed) {
            view.deleteEntry(i);
            break;
        }
    }
    if (view.vst3Chosen()) installVst3();
}

void CInstallerLogic::installVst3() {
    const std::optional<std::string> target = view.vst3Folder();
    const std::optional<std::span<const std::uint8_t>> zip = view.vst3Archive();
    InstallOutcome outcome;
    // A missing folder, an empty one or a missing archive leaves opened false, so all three end in
    // the failure message below.
    if (target && !target->empty() && zip) outcome = installArchive(*zip, *target, fs);
    if (!outcome.succeeded()) {
        view.showMessage(installer_texts::kVst3Failed);
        return;
    }
    view.showMessage(installer_texts::kVst3InstalledTo + *target);
}
