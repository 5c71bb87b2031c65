// The settings file: defaults, reading each key, the randomize keys by
// name, damaged files, and "Set as default" writing.
#include "options/settings_file.h"

#include "base/parameter_names.h"
#include "options/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prepares settings files by hand or through CSettingsFile and checks what comes back, either from
// read and loopFolders or straight from the INI text. The fixture points the path override at a
// fresh temporary folder, so calls without a path work on the test's own file, which does not
// exist until a test creates it. Options, randomize flags and loop folders share that file, so
// several tests check that writing one part keeps the others.
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("vornix-settings-" + std::to_string(rd()));
        fs::create_directories(dir);
        file = (dir / "Vornix VSTi.INI").string();
        CSettingsFile::setPathOverride(file);
    }
    ~SettingsFixture() override {
        CSettingsFile::setPathOverride("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void put(const std::string& text) {
        // Binary mode keeps the line ends as given, and opening replaces the earlier content, so
        // each put makes up the whole file.
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    fs::path dir;
    std::string file;
};

// Serves both the missing and the damaged file, because a value that cannot be used falls back to
// the same default as one that is absent.
void expectDefaults(const CStoredOptions& o) {
    EXPECT_TRUE(o.preview);
    EXPECT_FALSE(o.bypassOnPreview);
    EXPECT_FALSE(o.completeOverwrite);
    EXPECT_EQ(o.playback, 1);
    EXPECT_TRUE(o.morphEnabled);
    EXPECT_EQ(o.morphTime, 20);
    EXPECT_TRUE(o.autoSave);
    EXPECT_TRUE(o.syncToHost);
    EXPECT_EQ(o.refreshRate, 15);
    EXPECT_EQ(o.width, 784);
    EXPECT_EQ(o.height, 546);
    for (int i = 0; i < CStoredOptions::kRandomizeItems; ++i) {
        const bool off = i == 11 || i == 44 || i == 45 || i == 46;
        EXPECT_EQ(o.randomize[std::size_t(i)], !off) << i;
    }
}

TEST_F(SettingsFixture, NoFileGivesTheDefaults) {
    expectDefaults(CSettingsFile::read());
}

TEST_F(SettingsFixture, ADamagedFileGivesTheDefaults) {
    std::string garbage;
    // A fixed seed makes the same 4096 bytes on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int i = 0; i < 4096; ++i) garbage += char(gen() & 0xff);
    put(garbage);
    expectDefaults(CSettingsFile::read());
    // No value here is usable: fast has no digits, Auto Save is empty, and [Graphics lacks its
    // closing bracket, so the 3 does not count as the refresh rate, which stays at 15.
    put("[Pattern Options]\nMorph Time=fast\nAuto Save=\n[Graphics\nRefresh Rate=3\n");
    expectDefaults(CSettingsFile::read());
}

TEST_F(SettingsFixture, EveryKeyIsReadAsAnInteger) {
    put("[Wav Options]\nPreview=0\nBypass On Preview=1\n"
        "[Sequencer Options]\nComplete Overwrite=2\nPlayback=7\n"
        "[Pattern Options]\nMorph Enabled=0\nMorph Time=1000\nAuto Save=0\nSync To Host=0\n"
        "[Graphics]\nRefresh Rate=31\n"
        "[Display Size]\nWidth=100\nHeight=-5\n");
    // read applies no limits, so 7, 1000 and -5 come through unchanged and the code that uses them
    // has to hold them to a range.
    const auto o = CSettingsFile::read();
    EXPECT_FALSE(o.preview);
    EXPECT_TRUE(o.bypassOnPreview);
    EXPECT_TRUE(o.completeOverwrite) << "any non-zero value is true";
    EXPECT_EQ(o.playback, 7) << "taken as stored";
    EXPECT_FALSE(o.morphEnabled);
    EXPECT_EQ(o.morphTime, 1000);
    EXPECT_FALSE(o.autoSave);
    EXPECT_FALSE(o.syncToHost);
    EXPECT_EQ(o.refreshRate, 31);
    EXPECT_EQ(o.width, 100);
    EXPECT_EQ(o.height, -5);
}

TEST_F(SettingsFixture, RandomizeFlagsAreKeyedByParameterName) {
    // The first key turns on a flag that is off by default, and the zeros turn off flags that are
    // on. Index 2 has no key here and keeps its default.
    put("[Randomize]\nDelay: Time=1\nReverse=0\nSample=0\nSequencer=0\nPost Filter: Profile=0\n");
    const auto o = CSettingsFile::read();
    EXPECT_TRUE(o.randomize[11]);
    EXPECT_FALSE(o.randomize[0]);
    EXPECT_FALSE(o.randomize[51]);
    EXPECT_FALSE(o.randomize[52]) << "index 52 reuses the key of 51";
    EXPECT_FALSE(o.randomize[53]);
    EXPECT_FALSE(o.randomize[54]);
    EXPECT_TRUE(o.randomize[2]);
}

TEST_F(SettingsFixture, SetAsDefaultWritesTheTableAndOnlyTheGivenRandomizeKeys) {
    put("[Other]\nKeep=1\n[Randomize]\nReverse=0\n");
    CStoredOptions o;
    o.preview = false;
    o.playback = 2;
    o.morphTime = 55;
    o.syncToHost = false;
    o.width = 600;
    o.height = 300;
    CSettingsFile::RandomizeKeys keys;
    // kSkip leaves a key in the file as it is, while 0 and 1 are written. The flags come from this
    // array and not from o.randomize, where index 2 is still on.
    keys.fill(CSettingsFile::kSkip);
    keys[2] = 0;  // "Synth: Decay Time" in the not-to-randomize list
    keys[54] = 1; // "Sequencer"
    ASSERT_TRUE(CSettingsFile::write(o, keys));

    CIniFile ini;
    ASSERT_TRUE(ini.load(file));
    EXPECT_EQ(ini.get("Other", "Keep"), "1");
    EXPECT_EQ(ini.get("Randomize", "Reverse"), "0") << "names in neither list are left alone";
    EXPECT_EQ(ini.get("Randomize", "Synth: Decay Time"), "0");
    EXPECT_EQ(ini.get("Randomize", "Sequencer"), "1");
    EXPECT_FALSE(ini.get("Randomize", "Bypass"));
    EXPECT_EQ(ini.get("Sequencer Options", "Playback"), "2");
    EXPECT_EQ(ini.get("Pattern Options", "Sync To Host"), "0");

    const auto back = CSettingsFile::read();
    EXPECT_FALSE(back.preview);
    EXPECT_EQ(back.morphTime, 55);
    EXPECT_EQ(back.width, 600);
    EXPECT_EQ(back.height, 300);
    EXPECT_FALSE(back.randomize[2]);
}

TEST_F(SettingsFixture, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    const std::string inMissingFolder = (dir / "missing" / "x.INI").string();
    CSettingsFile::RandomizeKeys keys;
    keys.fill(CSettingsFile::kSkip);
    // The parent folder does not exist, and write neither creates it nor throws; it returns false.
    EXPECT_FALSE(CSettingsFile::write(inMissingFolder, CStoredOptions{}, keys));
    EXPECT_FALSE(fs::exists(inMissingFolder));
}

// ---- loop folders ----

TEST_F(SettingsFixture, LoopFoldersKeepTheNewest32MostRecentFirstAndOnce) {
    EXPECT_TRUE(CSettingsFile::loopFolders().empty()) << "no file";
    // Of the 40 folders, the oldest 40 - 32 = 8 drop out, so /loops/39 leads and /loops/8 comes
    // last.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(CSettingsFile::rememberLoopFolder("/loops/" + std::to_string(i)));
    std::vector<std::string> folders = CSettingsFile::loopFolders();
    ASSERT_EQ(folders.size(), 32u);
    EXPECT_EQ(folders.front(), "/loops/39");
    EXPECT_EQ(folders.back(), "/loops/8");

    // This folder is already in the list, so it moves without pushing another one out, and
    // /loops/8 stays last.
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder("/loops/20"));
    folders = CSettingsFile::loopFolders();
    ASSERT_EQ(folders.size(), 32u) << "a folder used again moves to the front";
    EXPECT_EQ(folders[0], "/loops/20");
    EXPECT_EQ(folders[1], "/loops/39");
    EXPECT_EQ(std::count(folders.begin(), folders.end(), "/loops/20"), 1);
    EXPECT_EQ(folders.back(), "/loops/8");

    CIniFile ini;
    ASSERT_TRUE(ini.load(file));
    EXPECT_EQ(ini.get("Loop Folders", "Folder1"), "/loops/20");
    EXPECT_EQ(ini.get("Loop Folders", "Folder32"), "/loops/8");
    EXPECT_FALSE(ini.get("Loop Folders", "Folder33"));
}

TEST_F(SettingsFixture, LoopFoldersLeaveTheOptionsAloneAndOptionsLeaveThem) {
    CStoredOptions o;
    o.morphTime = 77;
    CSettingsFile::RandomizeKeys keys;
    keys.fill(CSettingsFile::kSkip);
    ASSERT_TRUE(CSettingsFile::write(file, o, keys));
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder("/a"));
    EXPECT_EQ(CSettingsFile::read().morphTime, 77);
    o.morphTime = 99;
    // This write finds the folder section already in the file, which the first one did not, and
    // must carry it over.
    ASSERT_TRUE(CSettingsFile::write(file, o, keys));
    EXPECT_EQ(CSettingsFile::loopFolders(), std::vector<std::string>{"/a"});
}

TEST_F(SettingsFixture, DamagedOrUnkeepableLoopFoldersAreSkipped) {
    // The order follows the key numbers, not the places in the file. Folder5 repeats Folder1,
    // because a slash at the end makes no difference, and folder9 counts despite its small f.
    put("[Loop Folders]\r\nFolder1=/b\r\nFolder2=\r\nFolder4=/c\r\nFolder5=/b/\r\nFolder33=/far\r\n"
        "Folder7 = /d \r\nfolder9=/e\r\n");
    EXPECT_EQ(CSettingsFile::loopFolders(), (std::vector<std::string>{"/b", "/c", "/d", "/e"}))
        << "holes and empty values skipped, a repeat counts once, keys past 32 ignored";
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder("/c"));
    EXPECT_EQ(CSettingsFile::loopFolders(), (std::vector<std::string>{"/c", "/b", "/d", "/e"}));
    // None of these would survive the file: a line break would split the entry, outer blanks are
    // trimmed on reading, and an empty value is skipped.
    for (const char* bad : {"", "/line\nbreak", " /lead", "/trail "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CSettingsFile::rememberLoopFolder(bad));
    }
    EXPECT_EQ(CSettingsFile::loopFolders().size(), 4u);
#ifdef _WIN32
    // /B takes the place of /b and brings its own spelling with it, so the list stays at four.
    ASSERT_TRUE(CSettingsFile::rememberLoopFolder("/B"));
    EXPECT_EQ(CSettingsFile::loopFolders(), (std::vector<std::string>{"/B", "/c", "/d", "/e"}))
        << "Windows folders match without regard to case";
#endif
}

TEST(SettingsLocation, IsNamedAfterThePluginLibrary) {
    CSettingsFile::setLibraryFileName("/usr/lib/vst/My Vornix.so");
    // The path is taken before the name is set again, because defaultPath follows the latest name.
    // The library's extension gives way to .INI.
    const std::string p = CSettingsFile::defaultPath();
    CSettingsFile::setLibraryFileName("Vornix VSTi.dll");
    EXPECT_TRUE(p.ends_with("My Vornix.INI")) << p;
    EXPECT_TRUE(CSettingsFile::defaultPath().ends_with("Vornix VSTi.INI"));
}

TEST(ParameterNames, CoverTheTableAndTheTwoRandomizeItems) {
    EXPECT_STREQ(parameterName(0), "Reverse");
    EXPECT_STREQ(parameterName(51), "Sample");
    EXPECT_EQ(parameterName(52), nullptr);
    EXPECT_STREQ(parameterName(53), "Post Filter: Profile");
    EXPECT_STREQ(parameterName(54), "Sequencer");
    EXPECT_EQ(parameterName(55), nullptr);
    EXPECT_EQ(parameterName(-1), nullptr);
    std::size_t longest = 0;
    // Index 52 has no name, and making a string from a null pointer is undefined, hence the check.
    for (int i = 0; i < 55; ++i)
        if (parameterName(i)) longest = std::max(longest, std::string(parameterName(i)).size());
    // The extra byte is the terminating zero, so a longer name means raising kParameterNameBytes
    // too.
    EXPECT_EQ(longest + 1, std::size_t(kParameterNameBytes));
}

} // namespace
