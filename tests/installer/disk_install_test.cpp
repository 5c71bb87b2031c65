// Installing onto the real file system, into a private temporary folder.
#include "installer/disk_file_system.h"
#include "installer/install_run.h"

#include "fixture_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a missing file shows up as a mismatch with
// the expected contents.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own root with a random number in the name, so runs side by side don't meet in
// the same folder.
struct DiskInstall : ::testing::Test {
    fs::path root;
    void SetUp() override {
        std::random_device rd;
        root = fs::temp_directory_path() / ("vx-installer-" + std::to_string(rd()));
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code doesn't throw when something can't be removed, so a
        // failed cleanup doesn't fail the test.
        fs::remove_all(root, ec);
    }
    // The folder below root as UTF-8 text, the way the installer passes folders.
    std::string folder(const char* sub) const {
        // u8string() yields char8_t, which doesn't convert to std::string, so the bytes are copied
        // one by one. string() would use the system's narrow encoding on Windows and could lose
        // characters.
        std::u8string s = root.u8string();
        return std::string(s.begin(), s.end()) + "/" + sub;
    }
};

TEST_F(DiskInstall, UnpacksTheArchiveIntoAFolderThatDoesNotExistYet) {
    std::vector<std::uint8_t> zip = readFixture("deflated.zip");
    CDiskFileSystem disk;
    InstallOutcome out = installArchive(zip, folder("Host VST"), disk);
    EXPECT_TRUE(out.succeeded());
    fs::path q = root / "Host VST" / "Quillon";
    EXPECT_EQ(slurp(q / "Docs" / "readme.txt"), fixtureReadme());
    EXPECT_EQ(slurp(q / "data.bin"), fixtureData());
    // No file lies in this folder to bring it into being, so its own archive entry has to create
    // it.
    EXPECT_TRUE(fs::is_directory(q / "Empty"));
}

TEST_F(DiskInstall, ASecondInstallOverwritesChangedFiles) {
    std::vector<std::uint8_t> zip = readFixture("stored.zip");
    CDiskFileSystem disk;
    ASSERT_TRUE(installArchive(zip, folder("VST"), disk).succeeded());
    fs::path data = root / "VST" / "Quillon" / "data.bin";
    // The temporary stream is closed at the end of the statement, so the changed text is on disk
    // before the second install starts.
    std::ofstream(data, std::ios::binary | std::ios::trunc) << "changed by the user, and longer than before";
    ASSERT_TRUE(installArchive(zip, folder("VST"), disk).succeeded());
    EXPECT_EQ(slurp(data), fixtureData());
}

TEST_F(DiskInstall, AFileInTheWayOfAFolderFailsOnlyWhatLiesBelowIt) {
    std::vector<std::uint8_t> zip = readFixture("deflated.zip");
    fs::create_directories(root / "VST" / "Quillon");
    // A plain file takes the name that the archive needs for a folder, so the folder can't be
    // created.
    std::ofstream(root / "VST" / "Quillon" / "Docs") << "a file, not a folder";
    CDiskFileSystem disk;
    InstallOutcome out = installArchive(zip, folder("VST"), disk);
    // Docs/, its file, Docs/images/ and its file all need the blocked folder.
    EXPECT_EQ(out.failed, 4);
    // Entries beside the blocked folder must still arrive, whether they come before or after it in
    // the archive.
    EXPECT_EQ(slurp(root / "VST" / "Quillon" / "data.bin"), fixtureData());
    EXPECT_TRUE(fs::is_directory(root / "VST" / "Quillon" / "Empty"));
}

TEST_F(DiskInstall, AFolderNameOutsideAsciiIsKept) {
    std::vector<std::uint8_t> zip = readFixture("stored.zip");
    CDiskFileSystem disk;
    // "Müsik VST" in UTF-8, as the folder list hands it on.
    ASSERT_TRUE(installArchive(zip, folder("M\xc3\xbcsik VST"), disk).succeeded());
    fs::path expected = root / fs::path(u8"M\u00fcsik VST") / "Quillon" / "data.bin";
    EXPECT_EQ(slurp(expected), fixtureData());
}

TEST_F(DiskInstall, TheClimbingEntryLeavesNothingBesideTheFolder) {
    std::vector<std::uint8_t> zip = readFixture("climbing.zip");
    CDiskFileSystem disk;
    InstallOutcome out = installArchive(zip, folder("inside"), disk);
    EXPECT_EQ(out.failed, 1);
    // One level above the target is still below root, so even an escaped file would be removed by
    // TearDown.
    EXPECT_FALSE(fs::exists(root / "outside.txt"));
    EXPECT_EQ(slurp(root / "inside" / "kept.txt"), "inside\n");
}

} // namespace
