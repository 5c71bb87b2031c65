// One pass over the archive: every entry attempted, failures counted.
#include "installer/install_run.h"

#include "fixture_files.h"
#include "installer_fakes.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallRun, WritesTheWholeArchive) {
    std::vector<std::uint8_t> zip = readFixture("deflated.zip");
    CFakeFileSystem fs;
    InstallOutcome out = installArchive(zip, "C:/VST", fs);
    EXPECT_TRUE(out.succeeded());
    EXPECT_EQ(out.entries, 7);
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(fs.text("C:/VST/Quillon/data.bin"), fixtureData());
}

TEST(InstallRun, KeepsGoingAfterAFailedEntry) {
    // Three of the five fail: the one in the read-only folder, the one that climbs out and the one
    // with a drive letter. The last entry is good, which proves that the run went on past them.
    std::vector<std::uint8_t> zip = buildZip({
        {"first.txt", "1"},
        {"Locked/second.txt", "2"},
        {"../escape.txt", "3"},
        {"C:/abs.txt", "4"},
        {"last.txt", "5", true},
    });
    CFakeFileSystem fs;
    // Since the folder already exists, makeFolders reports success for it and the refusal comes
    // from writeFile.
    fs.folders.insert("F/Locked");
    fs.readOnly.insert("F/Locked");
    InstallOutcome out = installArchive(zip, "F", fs);
    EXPECT_TRUE(out.opened);
    EXPECT_FALSE(out.succeeded());
    EXPECT_EQ(out.entries, 5);
    EXPECT_EQ(out.failed, 3);
    EXPECT_EQ(fs.text("F/first.txt"), "1");
    EXPECT_EQ(fs.text("F/last.txt"), "5");
    // Only the two good files exist, so no refused entry was stored under some other name.
    EXPECT_EQ(fs.files.size(), 2u);
}

TEST(InstallRun, OverwritesFilesFromAnEarlierInstall) {
    std::vector<std::uint8_t> zip = buildZip({{"Quillon/a.txt", "new"}});
    CFakeFileSystem fs;
    // Twelve old bytes against three new ones: a leftover tail would show in the comparison.
    fs.files["F/Quillon/a.txt"] = {'o', 'l', 'd', ' ', 'a', 'n', 'd', ' ', 'l', 'o', 'n', 'g'};
    EXPECT_TRUE(installArchive(zip, "F", fs).succeeded());
    // The second run goes over the file the first one has just written.
    EXPECT_TRUE(installArchive(zip, "F", fs).succeeded());
    EXPECT_EQ(fs.text("F/Quillon/a.txt"), "new");
}

TEST(InstallRun, AnUnreadableArchiveWritesNothing) {
    std::vector<std::uint8_t> zip = readFixture("damaged_directory.zip");
    CFakeFileSystem fs;
    InstallOutcome out = installArchive(zip, "F", fs);
    EXPECT_FALSE(out.opened);
    EXPECT_FALSE(out.succeeded());
    EXPECT_TRUE(fs.files.empty());
    // Not even the target folder is created when the archive can't be opened.
    EXPECT_TRUE(fs.folders.empty());
}

} // namespace
