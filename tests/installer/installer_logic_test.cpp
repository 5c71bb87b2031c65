// The installer dialog's behaviour: the folder list from the hosts'
// records, choosing or browsing for a folder, and what Install reports.
#include "installer/installer_logic.h"

#include "installer/installer_texts.h"

#include "installer_fakes.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

namespace {

// click() looks entries up by their full text, so this has to match the entry the logic adds
// character for character.
const std::string kBrowse = "Click here to browse for a specific directory...";

// The logic works on the three fakes for the whole test: records, archives and picker answers are
// set after it is built and still take effect. The fakes therefore have to be declared above it,
// so that they are built first and destroyed last.
struct InstallerFixture : ::testing::Test {
    CFakeRegistry registry;
    CFakeFileSystem fs;
    CFakeView view;
    CInstallerLogic logic{view, registry, fs};

    // The row counts from 0 in kHostFolderKeys, so setHost(2, ...) fills VSTPluginsPath under
    // Software\VST. Call it before fillList(), which turns the records into list entries.
    void setHost(int row, const std::string& folder) {
        const HostFolderKey& k = kHostFolderKeys[std::size_t(row)];
        registry.set(k.root, k.subKey, k.value, folder);
    }
    // Plays the user's part in the order of a real list box: the view's selection moves first,
    // then the logic is told and looks at it. The ASSERT leaves only this helper; a test that
    // asked for an unknown text is marked as failed but runs on.
    void click(const std::string& text) {
        int i = view.indexOf(text);
        ASSERT_GE(i, 0) << text;
        view.selectEntry(i);
        logic.selectionChanged();
    }
    // One folder entry and one deflated file, so an install has to create a folder and inflate
    // data. Two bytes of content are enough to recognise the file on the fake disk.
    void giveArchive() {
        view.resource = buildZip({{"Quillon/", ""}, {"Quillon/Vornix VSTi.dll", "MZ", true}});
    }
};

// The table is spelled out a second time here on purpose: a changed root, key, value name or order
// in kHostFolderKeys fails this test instead of silently losing a host.
TEST(HostFolderTable, ReadsTheEightHostRecordsInOrder) {
    struct Row {
        RegistryRoot root;
        const char* subKey;
        const char* value;
    };
    const Row rows[] = {
        {RegistryRoot::kCurrentUser, "Software\\FruityLoops 3\\General\\", "VST Plugins"},
        {RegistryRoot::kCurrentUser, "Software\\FruityLoops\\FL SETTINGS\\", "VST Plugins"},
        {RegistryRoot::kLocalMachine, "Software\\VST", "VSTPluginsPath"},
        {RegistryRoot::kCurrentUser, "Software\\Sonic Syndicate\\Orion\\VstInstrumentsDir\\", "0"},
        {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Platinum\\VstInstrumentsDir\\", "0"},
        {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Pro\\VstInstrumentsDir\\", "0"},
        {RegistryRoot::kCurrentUser, "Software\\Synapse Audio\\Orion Basic\\VstInstrumentsDir\\", "0"},
        {RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\nTrack.Exe",
         "Path"},
    };
    CFakeRegistry registry;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(kHostFolderKeys[std::size_t(i)].root, rows[i].root) << i;
        EXPECT_STREQ(kHostFolderKeys[std::size_t(i)].subKey, rows[i].subKey) << i;
        EXPECT_STREQ(kHostFolderKeys[std::size_t(i)].value, rows[i].value) << i;
        // The numbers run against the row order, row 0 getting "folder 7" and row 7 "folder 0". A
        // result that had been sorted would start with "folder 0" and fail, so this proves that
        // readHostFolders keeps the table's order.
        registry.set(rows[i].root, rows[i].subKey, rows[i].value, "folder " + std::to_string(7 - i));
    }
    std::vector<std::string> folders = readHostFolders(registry);
    // Has to stop the test here, because the loop below indexes eight elements.
    ASSERT_EQ(folders.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(folders[std::size_t(i)], "folder " + std::to_string(7 - i));
}

TEST_F(InstallerFixture, WithoutHostsOnlyTheBrowseEntryIsOffered) {
    logic.fillList();
    EXPECT_EQ(view.entries, std::vector<std::string>{kBrowse});
    // -1 means that no entry is selected; filling the list must not choose a folder for the user.
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.installEnabled);
}

// Rows 0 and 4 hold the same folder and both are listed. Row 7 holds a record with empty text,
// which is different from a missing record and gives an empty entry.
TEST_F(InstallerFixture, HostFoldersAreSortedWithTheBrowseEntryAndDuplicatesKept) {
    setHost(0, "D:\\Music\\VST");
    setHost(2, "C:\\Program Files\\Common Files\\VST2");
    setHost(4, "D:\\Music\\VST");
    setHost(7, "");
    setHost(5, "Z:\\Synths");
    logic.fillList();
    // The browse entry has no fixed place but is sorted like the folders: "C:" comes before "Cl"
    // because the colon sorts before letters, and "D:" follows.
    std::vector<std::string> expected = {
        "",          "C:\\Program Files\\Common Files\\VST2", kBrowse, "D:\\Music\\VST", "D:\\Music\\VST",
        "Z:\\Synths"};
    EXPECT_EQ(view.entries, expected);
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(view.installEnabled);
}

TEST_F(InstallerFixture, SelectingAHostFolderEnablesInstall) {
    setHost(2, "C:\\VST");
    logic.fillList();
    click("C:\\VST");
    EXPECT_TRUE(view.installEnabled);
    EXPECT_EQ(logic.selectedFolder(), "C:\\VST");
    // A host folder is taken as it stands, without asking through the picker.
    EXPECT_EQ(view.pickerShown, 0);
    EXPECT_GT(view.redraws, 0);
}

// The "Other: " prefix belongs to the list text only; selectedFolder() gives the bare path, which
// is what the install needs. The new entry is selected at index 1 because "O" sorts after "C".
TEST_F(InstallerFixture, BrowsingReplacesTheBrowseEntryWithTheChosenFolder) {
    setHost(2, "C:\\VST");
    logic.fillList();
    // The answer has to be waiting before the click, since the picker is opened and answered
    // inside selectionChanged().
    view.pickerAnswers = {std::string("E:\\Plugins")};
    click(kBrowse);
    EXPECT_EQ(view.pickerShown, 1);
    EXPECT_EQ(view.entries, (std::vector<std::string>{"C:\\VST", "Other: E:\\Plugins"}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_TRUE(view.installEnabled);
    EXPECT_EQ(logic.selectedFolder(), "E:\\Plugins");
}

// The first answer turns the browse entry into "Other: E:\First", and clicking that entry opens
// the picker again. The second answer replaces it, so the list holds one such entry at a time.
TEST_F(InstallerFixture, BrowsingAgainReplacesTheOtherEntry) {
    logic.fillList();
    view.pickerAnswers = {std::string("E:\\First"), std::string("A:\\Second")};
    click(kBrowse);
    click("Other: E:\\First");
    EXPECT_EQ(view.pickerShown, 2);
    EXPECT_EQ(view.entries, std::vector<std::string>{"Other: A:\\Second"});
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(logic.selectedFolder(), "A:\\Second");
}

// An empty optional is the picker's cancel. The first half cancels with nothing chosen before, so
// Install stays disabled and the folder stays empty.
TEST_F(InstallerFixture, CancellingThePickerChangesNothing) {
    setHost(2, "C:\\VST");
    logic.fillList();
    view.pickerAnswers = {std::nullopt};
    click(kBrowse);
    EXPECT_EQ(view.pickerShown, 1);
    EXPECT_FALSE(view.installEnabled);
    EXPECT_EQ(logic.selectedFolder(), "");
    EXPECT_EQ(view.entries, (std::vector<std::string>{"C:\\VST", kBrowse}));

    // The second half cancels after a valid choice: the earlier folder stays in force and Install
    // stays enabled, although the click had moved the list's selection to the browse entry.
    click("C:\\VST");
    view.pickerAnswers = {std::nullopt};
    click(kBrowse);
    EXPECT_TRUE(view.installEnabled);
    EXPECT_EQ(logic.selectedFolder(), "C:\\VST");
}

// The archive is present, so the missing folder alone is what keeps install() from writing or
// reporting.
TEST_F(InstallerFixture, InstallWithoutAFolderDoesNothing) {
    giveArchive();
    logic.fillList();
    logic.install();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(fs.writes, 0);
}

// Two hosts share one folder, so the list starts as browse, D:\VST, D:\VST. After the install one
// of the two equal entries is left, which shows that removal goes by entry and not by text.
TEST_F(InstallerFixture, ASuccessfulInstallReportsTheFolderAndRemovesOnlyItsFirstEntry) {
    giveArchive();
    setHost(0, "D:\\VST");
    setHost(1, "D:\\VST");
    logic.fillList();
    click("D:\\VST");
    logic.install();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Vornix VSTi has been successfully installed to: D:\\VST");
    // The target is the chosen folder, a slash and the name from the archive, so paths on the fake
    // disk mix both separators and have to be written that way here.
    EXPECT_EQ(fs.text("D:\\VST/Quillon/Vornix VSTi.dll"), "MZ");
    EXPECT_EQ(view.entries, (std::vector<std::string>{kBrowse, "D:\\VST"}));
}

// Unlike a host's folder, a folder the user browsed for keeps its entry after a successful
// install.
TEST_F(InstallerFixture, AnOtherEntryStaysAfterInstallingIntoIt) {
    giveArchive();
    logic.fillList();
    view.pickerAnswers = {std::string("E:\\Plugins")};
    click(kBrowse);
    logic.install();
    EXPECT_EQ(view.messages.back(), "Vornix VSTi has been successfully installed to: E:\\Plugins");
    EXPECT_EQ(view.entries, std::vector<std::string>{"Other: E:\\Plugins"});
}

// The first install takes C:\VST out of the list, yet the second still goes there: the logic
// remembers the chosen folder itself and does not read it from the list again.
TEST_F(InstallerFixture, InstallingTwiceOverwritesWithoutAsking) {
    giveArchive();
    setHost(2, "C:\\VST");
    logic.fillList();
    click("C:\\VST");
    logic.install();
    // Spoils the installed file, so that finding "MZ" at the end proves the second run wrote it.
    fs.files["C:\\VST/Quillon/Vornix VSTi.dll"] = {'x'};
    logic.install();
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[1], "Vornix VSTi has been successfully installed to: C:\\VST");
    EXPECT_EQ(fs.text("C:\\VST/Quillon/Vornix VSTi.dll"), "MZ");
}

// The entry that cannot be written stands between two that can. Finding z.txt afterwards shows
// that one failure does not end the loop over the archive.
TEST_F(InstallerFixture, AReadOnlyFolderReportsTheErrorAndKeepsTheEntry) {
    view.resource = buildZip({{"readme.txt", "kept"}, {"Quillon/Vornix VSTi.dll", "MZ"}, {"z.txt", "z"}});
    setHost(2, "C:\\VST");
    logic.fillList();
    click("C:\\VST");
    fs.readOnly.insert("C:\\VST/Quillon");
    logic.install();
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"Error encountered, Vornix VSTi has not been installed correctly."});
    // No rollback: what could be written stays.
    EXPECT_EQ(fs.text("C:\\VST/readme.txt"), "kept");
    EXPECT_EQ(fs.text("C:\\VST/z.txt"), "z");
    // Only a success removes the entry, so the user can try the same folder again.
    EXPECT_EQ(view.indexOf("C:\\VST"), 0);
}

// First no archive is supplied at all, then 100 equal bytes that hold no end record. Both give the
// same message, and not even a folder is created.
TEST_F(InstallerFixture, AMissingOrUnreadableArchiveFailsInitialisation) {
    setHost(2, "C:\\VST");
    logic.fillList();
    click("C:\\VST");
    logic.install();
    std::vector<std::uint8_t> garbage(100, 0x55);
    view.resource = garbage;
    logic.install();
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Initializtaion Failed!", "Initializtaion Failed!"}));
    EXPECT_EQ(fs.writes, 0);
    EXPECT_TRUE(fs.folders.empty());
}

// From C:/VST/Host the two steps up would reach C:/Windows/evil.dll. That entry is refused and
// makes the whole install count as failed, while the good entry after it is still written.
TEST_F(InstallerFixture, AHostileEntryFailsTheInstallButNothingLeavesTheFolder) {
    view.resource = buildZip({{"../../Windows/evil.dll", "bad"}, {"Quillon/Vornix VSTi.dll", "MZ"}});
    setHost(2, "C:/VST/Host");
    logic.fillList();
    click("C:/VST/Host");
    logic.install();
    EXPECT_EQ(view.messages, std::vector<std::string>{installer_texts::kInstallFailed});
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.text("C:/VST/Host/Quillon/Vornix VSTi.dll"), "MZ");
}

} // namespace

// The VST 3 option: after the VST 2 part, the bundle goes into the system's
// VST 3 folder of the installer's bitness, with a report of its own.
struct Vst3InstallerFixture : InstallerFixture {
    // Has to equal the folder the fake view names by default, since the tests compare paths and
    // messages with it. It also has to stay above the next member, whose initialiser uses it.
    const std::string vst3 = "C:\\Program Files\\Common Files\\VST3";
    // The archive below is made by the test, so x86-win is right here whatever the bitness of the
    // test program.
    const std::string module = vst3 + "/Vornix.vst3/Contents/x86-win/Vornix.vst3";
    // Ends with a host folder chosen, so each test can call install() at once and change just the
    // one condition it is about.
    void SetUp() override {
        giveArchive();
        view.vst3Ticked = true;
        view.vst3Resource = buildZip({{"Vornix.vst3/", ""},
                                      {"Vornix.vst3/Contents/", ""},
                                      {"Vornix.vst3/Contents/x86-win/", ""},
                                      {"Vornix.vst3/Contents/x86-win/Vornix.vst3", "MZ3", true}});
        setHost(2, "C:\\VST");
        logic.fillList();
        click("C:\\VST");
    }
};

// The order of the two messages is part of the check: the VST 2 report comes first.
TEST_F(Vst3InstallerFixture, TheTickedOptionPlacesTheBundleAfterTheVst2Part) {
    logic.install();
    EXPECT_EQ(fs.text("C:\\VST/Quillon/Vornix VSTi.dll"), "MZ");
    EXPECT_EQ(fs.text(module), "MZ3");
    EXPECT_EQ(view.messages,
              (std::vector<std::string>{"Vornix VSTi has been successfully installed to: C:\\VST",
                                        "The VST 3 plug-in has been successfully installed to: " + vst3}));
}

// The bundle's archive is still supplied, so the tick alone decides. "<missing>" is what the fake
// disk gives for a file that does not exist.
TEST_F(Vst3InstallerFixture, UntickedTheVst2PartIsAllThatHappens) {
    view.vst3Ticked = false;
    logic.install();
    EXPECT_EQ(fs.text(module), "<missing>");
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"Vornix VSTi has been successfully installed to: C:\\VST"});
}

// Each case gets its own disk, view and logic, so messages and files of one case cannot leak into
// the next. The registry is shared because the cases only read it.
TEST_F(Vst3InstallerFixture, AVst3FailureIsReportedAndLeavesTheVst2PartInstalled) {
    struct Case {
        const char* what;
        bool readOnly, noFolder, noArchive;
    };
    const Case cases[] = {{"read-only folder", true, false, false},
                          {"no folder", false, true, false},
                          {"no archive", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeFileSystem disk;
        CFakeView v;
        CInstallerLogic l{v, registry, disk};
        v.resource = view.resource;
        v.vst3Ticked = true;
        v.vst3Resource = c.noArchive ? std::nullopt : view.vst3Resource;
        if (c.noFolder) v.vst3Place = std::nullopt;
        // Blocks the VST 3 folder only; the VST 2 part goes to C:\VST and must succeed in all
        // three cases.
        if (c.readOnly) disk.readOnly.insert(vst3);
        l.fillList();
        v.selectEntry(v.indexOf("C:\\VST"));
        l.selectionChanged();
        l.install();
        EXPECT_EQ(disk.text("C:\\VST/Quillon/Vornix VSTi.dll"), "MZ");
        EXPECT_EQ(v.messages, (std::vector<std::string>{
                                  "Vornix VSTi has been successfully installed to: C:\\VST",
                                  "Error encountered, the VST 3 plug-in has not been installed correctly."}));
    }
}

// Tick and bundle are both in place, but the failed first part ends the install: there is one
// message and no word about VST 3.
TEST_F(Vst3InstallerFixture, AFailedVst2PartPlacesNoBundle) {
    fs.readOnly.insert("C:\\VST/Quillon");
    logic.install();
    EXPECT_EQ(fs.text(module), "<missing>");
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"Error encountered, Vornix VSTi has not been installed correctly."});
}
