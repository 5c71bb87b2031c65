/*
 * Opens the archive in memory, extracts its entries in index order and tallies failures; an
 * unreadable archive returns the default outcome, with opened false.
 */
#include "installer/install_run.h"

#include "installer/zip_reader.h"

InstallOutcome installArchive(std::span<const std::uint8_t> archive, const std::string& folder,
                              IFileSystem& fs) {
    InstallOutcome outcome;
    CZipReader zip;
    if (!zip.open(archive)) return outcome;
    outcome.opened = true;
    outcome.entries = zip.count();
    for (int i = 0; i < zip.count(); ++i) {
        if (!zip.extract(i, folder, fs)) ++outcome.failed;
    }
    zip.close();
    return outcome;
}
