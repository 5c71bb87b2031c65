// The options dialog's model: what it shows at its start, what OK, Cancel
// and "Set as default" do, the size fields and the options key.
#include "engine/options_dialog.h"

#include "engine/engine.h"
#include "options/ini_file.h"
#include "options/options_template.h"
#include "options/settings_file.h"
#include "platform/sys/shell_open.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// Runs an engine against a temporary settings file and checks how the options dialog exchanges
// values with both. begin fills the dialog's fields, the tests edit them, and then ok puts them
// into the engine, cancel drops them, or setAsDefault writes them to the file. The size fields
// differ: they act on the editor window at once through the resizer. Small fakes for the host, the
// window and the dialog host answer the calls, and some record them. The last test looks only at
// the fixed table of controls.
class CQuietLink : public CHostLink {
public:
    bool acceptParameters() const override { return accept; }
    void setAcceptParameters(bool on) override { accept = on; }
    void setParameterAutomated(std::int32_t, float) override {}
    const CTransportInfo* transport() override { return nullptr; }
    std::int32_t outputLatency() override { return 0; }
    bool accept = true;
};

// The editor's window as the size fields see it.
class CFakeResizer : public CDisplayResizer {
public:
    // The new size is kept as well as logged, so later calls to currentWidth and currentHeight
    // answer with it.
    void resize(int w, int h) override {
        width = w;
        height = h;
        requests.emplace_back(w, h);
    }
    int currentWidth() const override { return width; }
    int currentHeight() const override { return height; }
    int width = 784, height = 546;
    std::vector<std::pair<int, int>> requests;
};

class CRecordingDialogHost : public CDialogHost {
public:
    // Returns at once and leaves the dialog open, so a test has to end it itself, for example with
    // cancel.
    void showOptions(COptionsDialog& d) override {
        ++shown;
        dialog = &d;
    }
    void showFileDialog(const vx::sys::FileDialogRequest&, FileDialogDone) override {}
    void showMessage(const std::string&, const std::string&) override {}
    int shown = 0;
    COptionsDialog* dialog = nullptr;
};

// Each test has a settings file of its own in a fresh folder (none at first).
class OptionsFixture : public ::testing::Test {
protected:
    OptionsFixture() {
        std::random_device rd;
        // The random number keeps test runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("vornix-options-" + std::to_string(rd()));
        fs::create_directories(dir);
        file = (dir / "Vornix VSTi.INI").string();
        // The override has to be in place before the engine is built, because a new engine takes
        // its options from the settings file.
        CSettingsFile::setPathOverride(file);
        engine = std::make_unique<CEngine>(&link);
    }
    ~OptionsFixture() override {
        // The engine goes first, while its link and the path override are still in place.
        engine.reset();
        CSettingsFile::setPathOverride("");
        // With an error code remove_all reports a failed removal instead of throwing, which would
        // end the program from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    COptionsDialog& dialog() { return engine->optionsDialog; }
    static bool holds(const std::vector<COptionsDialog::Item>& list, int data) {
        return std::any_of(list.begin(), list.end(),
                           [&](const COptionsDialog::Item& i) { return i.data == data; });
    }
    // Rows shift with each move because the lists stay sorted by name, so an item is looked up by
    // its data just before it is moved. The result is -1 for an item that is not in the list, a
    // row the move methods ignore.
    static int rowOf(const std::vector<COptionsDialog::Item>& list, int data) {
        for (std::size_t r = 0; r < list.size(); ++r)
            if (list[r].data == data) return int(r);
        return -1;
    }
    // Loads the file afresh on each call, and two different marks tell a missing file from a
    // missing key.
    std::string stored(const char* section, const char* key) {
        CIniFile ini;
        if (!ini.load(file)) return "<no file>";
        return ini.get(section, key).value_or("<none>");
    }

    fs::path dir;
    std::string file;
    CQuietLink link;
    std::unique_ptr<CEngine> engine;
};

TEST_F(OptionsFixture, WithoutASettingsFileTheDialogStartsFromTheDefaults) {
    COptionsDialog& d = dialog();
    d.begin();
    EXPECT_TRUE(d.preview);
    EXPECT_FALSE(d.bypassOnPreview);
    EXPECT_TRUE(d.bypassEnabled());
    EXPECT_FALSE(d.overwrite);
    EXPECT_EQ(d.playback, 1);
    EXPECT_TRUE(d.morphEnabled);
    EXPECT_EQ(d.morphTime, 20);
    EXPECT_TRUE(d.autoStore);
    EXPECT_TRUE(d.syncToHost);
    EXPECT_EQ(d.refreshRate, 15);
    EXPECT_EQ(d.widthText, "784");
    EXPECT_EQ(d.heightText, "546");
    // 50 items offered; the four named ones start unticked.
    EXPECT_EQ(d.notRandomized().size() + d.randomized().size(), 50u);
    ASSERT_EQ(d.notRandomized().size(), 4u);
    for (int i : {11, 44, 45, 46}) EXPECT_TRUE(holds(d.notRandomized(), i)) << i;
    // The flags run from 0 to 54, and these five are left out of both lists, which gives 55 - 5 =
    // 50 items.
    for (int i : {1, 47, 48, 50, 52}) {
        EXPECT_FALSE(holds(d.notRandomized(), i)) << i;
        EXPECT_FALSE(holds(d.randomized(), i)) << i;
    }
    EXPECT_EQ(d.notRandomized()[0].name, "Delay: Sync");
    EXPECT_TRUE(std::is_sorted(d.randomized().begin(), d.randomized().end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST_F(OptionsFixture, OkAppliesEveryFieldToTheInstance) {
    COptionsDialog& d = dialog();
    d.begin();
    d.setPreview(false);
    d.bypassOnPreview = true;
    d.setOverwrite(true);
    d.setPlayback(2);
    d.syncToHost = false;
    d.autoStore = false;
    d.morphEnabled = false;
    d.setMorphTime(300);
    d.setRefreshRate(4);
    // 54 is "Sequencer" and 11 is "Delay: Time". They move in opposite directions, so ok has to
    // clear one flag and set the other.
    d.moveToNotRandomized(rowOf(d.randomized(), 54));
    d.moveToRandomized(rowOf(d.notRandomized(), 11));
    d.ok();
    CEngine& e = *engine;
    EXPECT_FALSE(e.previewBeforeLoading);
    EXPECT_TRUE(e.previewInBypassMode.load());
    EXPECT_TRUE(e.overwriteMode.load());
    EXPECT_EQ(e.playbackMode.load(), 2);
    EXPECT_FALSE(e.syncToHost.load());
    EXPECT_FALSE(e.patterns.autoStoreEnabled());
    EXPECT_FALSE(e.patterns.morphEnabled());
    EXPECT_EQ(e.patterns.morphDuration(), 300);
    EXPECT_EQ(e.displayRefreshRate, 4);
    EXPECT_FALSE(e.randomizeFlags[54]);
    EXPECT_TRUE(e.randomizeFlags[11]);
    EXPECT_TRUE(e.randomizeFlags[52]) << "items not offered keep their flags";
    // Without sync the transport has Play and Stop instead of the offset.
    EXPECT_FALSE(e.controls.playButton.isHidden());
    EXPECT_FALSE(e.controls.stopButton.isHidden());
    EXPECT_TRUE(e.controls.syncOffsetUpButton.isHidden());
    EXPECT_EQ(stored("Wav Options", "Preview"), "<no file>") << "OK writes no settings file";
}

TEST_F(OptionsFixture, CancelAfterMovingItemsChangesNothingAndTheNextStartShowsTheFlags) {
    COptionsDialog& d = dialog();
    const auto flags = engine->randomizeFlags;
    d.begin();
    d.setPlayback(0);
    d.moveToNotRandomized(0);
    // Row 0 is a different item the second time, because the next one has moved up. The list holds
    // 4 + 2 - 1 = 5 items at the cancel, and the next begin rebuilds it with 4.
    d.moveToNotRandomized(0);
    d.moveToRandomized(rowOf(d.notRandomized(), 44));
    d.cancel();
    EXPECT_EQ(engine->randomizeFlags, flags);
    EXPECT_EQ(engine->playbackMode.load(), 1);
    d.begin();
    EXPECT_EQ(d.notRandomized().size(), 4u);
    EXPECT_TRUE(holds(d.notRandomized(), 44));
    EXPECT_EQ(d.playback, 1);
}

TEST_F(OptionsFixture, ItemsMoveWithTheirDataAndOnlyFromARowThatExists) {
    COptionsDialog& d = dialog();
    d.begin();
    // Copied, because the move below changes the list it comes from.
    const COptionsDialog::Item first = d.randomized()[0];
    // This list starts with 50 - 4 = 46 items, so its size is the first row past the end and 50
    // lies further out.
    for (int row : {-1, 50, int(d.randomized().size())}) d.moveToNotRandomized(row);
    d.moveToRandomized(-1);
    EXPECT_EQ(d.notRandomized().size(), 4u);
    d.moveToNotRandomized(0);
    ASSERT_EQ(d.notRandomized().size(), 5u);
    const int row = rowOf(d.notRandomized(), first.data);
    ASSERT_GE(row, 0);
    EXPECT_EQ(d.notRandomized()[std::size_t(row)].name, first.name);
    EXPECT_TRUE(std::is_sorted(d.notRandomized().begin(), d.notRandomized().end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));
}

TEST_F(OptionsFixture, SetAsDefaultWritesTheFileButLeavesTheInstanceAlone) {
    COptionsDialog& d = dialog();
    CFakeResizer window;
    d.resizer = &window;
    d.begin();
    d.setPreview(false);
    d.setOverwrite(true);
    d.setPlayback(0);
    d.syncToHost = false;
    d.morphEnabled = false;
    d.setMorphTime(100);
    d.autoStore = false;
    d.setRefreshRate(30);
    d.moveToNotRandomized(rowOf(d.randomized(), 51)); // "Sample", shared with 52
    d.setWidthText("1000");
    d.setHeightText("150");
    ASSERT_TRUE(d.setAsDefault());
    CEngine& e = *engine;
    EXPECT_TRUE(e.previewBeforeLoading);
    EXPECT_FALSE(e.overwriteMode.load());
    EXPECT_EQ(e.playbackMode.load(), 1);
    EXPECT_TRUE(e.syncToHost.load());
    EXPECT_TRUE(e.patterns.morphEnabled());
    EXPECT_EQ(e.patterns.morphDuration(), 20);
    EXPECT_TRUE(e.patterns.autoStoreEnabled());
    EXPECT_EQ(e.displayRefreshRate, 15);
    EXPECT_TRUE(e.randomizeFlags[51]);
    // The size is the exception to leaving the instance alone: the typed 150 reaches the engine
    // raised to 200, and 1000 is held to 784.
    EXPECT_EQ(e.displayWidth, 784);
    EXPECT_EQ(e.displayHeight, 200);

    EXPECT_EQ(stored("Wav Options", "Preview"), "0");
    EXPECT_EQ(stored("Sequencer Options", "Complete Overwrite"), "1");
    EXPECT_EQ(stored("Sequencer Options", "Playback"), "0");
    EXPECT_EQ(stored("Pattern Options", "Morph Time"), "100");
    EXPECT_EQ(stored("Pattern Options", "Sync To Host"), "0");
    EXPECT_EQ(stored("Graphics", "Refresh Rate"), "30");
    EXPECT_EQ(stored("Display Size", "Width"), "784");
    EXPECT_EQ(stored("Display Size", "Height"), "200");
    EXPECT_EQ(stored("Randomize", "Sample"), "0");
    // "Delay: Time" was not moved here. It starts in the not-to-randomize list, and setAsDefault
    // writes both lists in full.
    EXPECT_EQ(stored("Randomize", "Delay: Time"), "0");
    EXPECT_EQ(stored("Randomize", "Sequencer"), "1");
    EXPECT_EQ(stored("Randomize", "Bypass"), "<none>") << "names in neither list are not written";

    // A new instance starts from what was written.
    CQuietLink other;
    // The constructor reads the file, so neither begin nor ok is needed. "Sample" is stored as 0
    // and clears both 51 and 52, which share that key.
    CEngine next(&other);
    EXPECT_FALSE(next.previewBeforeLoading);
    EXPECT_EQ(next.playbackMode.load(), 0);
    EXPECT_FALSE(next.randomizeFlags[51]);
    EXPECT_FALSE(next.randomizeFlags[52]);
    EXPECT_EQ(next.displayHeight, 200);
}

TEST_F(OptionsFixture, SizeFieldsResizeTheEditorClampedToThePanel) {
    struct Case {
        const char* text;
        bool width;
        int expected;
    };
    // Leading digits count, so 400x9 gives 400. Text without any falls to the minimum of 200, and
    // a number too large to hold gives the maximum. Widths run from 200 to 784 and heights from
    // 200 to 546.
    const Case cases[] = {
        {"1000", true, 784},  {"150", true, 200},   {"", true, 200},
        {"abc", true, 200},   {"400x9", true, 400}, {"99999999999999999999", true, 784},
        {"1000", false, 546}, {"150", false, 200},  {"300", false, 300},
        {"0300", false, 300},
    };
    COptionsDialog& d = dialog();
    CFakeResizer window;
    d.resizer = &window;
    d.begin();
    for (const Case& c : cases) {
        // Set again for each case, because the fake window keeps the last size it was asked for.
        window.width = 500;
        window.height = 400;
        if (c.width)
            d.setWidthText(c.text);
        else
            d.setHeightText(c.text);
        ASSERT_FALSE(window.requests.empty());
        const auto [w, h] = window.requests.back();
        EXPECT_EQ(c.width ? w : h, c.expected) << c.text;
        // resize takes both sides, so the field that was not edited has to pass on the window's
        // current size.
        EXPECT_EQ(c.width ? h : w, c.width ? 400 : 500) << "the other side stays: " << c.text;
    }
    EXPECT_EQ(COptionsDialog::parseSize("-5", 200, 784), 200);
}

TEST_F(OptionsFixture, TheSizeFieldsStartFromTheWindowNotTheStoredSize) {
    // The 300 differs from the window's 640, so the text shows which of the two begin reads.
    // Filling the fields must not ask for a resize either.
    engine->displayWidth = 300;
    CFakeResizer window;
    window.width = 640;
    window.height = 480;
    dialog().resizer = &window;
    dialog().begin();
    EXPECT_EQ(dialog().widthText, "640");
    EXPECT_EQ(dialog().heightText, "480");
    EXPECT_TRUE(window.requests.empty());
}

TEST_F(OptionsFixture, UntickingPreviewDisablesBypassAtOnce) {
    COptionsDialog& d = dialog();
    d.begin();
    EXPECT_TRUE(d.bypassEnabled());
    // The setter alone changes the answer, so a view can grey out the bypass box without waiting
    // for ok.
    d.setPreview(false);
    EXPECT_FALSE(d.bypassEnabled());
    d.setPreview(true);
    EXPECT_TRUE(d.bypassEnabled());
}

TEST_F(OptionsFixture, SlidersHoldTheirRanges) {
    COptionsDialog& d = dialog();
    // Values outside a slider's range must not reach the dialog: 1000 comes out as 400, and a
    // refresh rate of 0 as 1.
    engine->patterns.setMorphDuration(1000);
    engine->displayRefreshRate = 0;
    d.begin();
    EXPECT_EQ(d.morphTime, 400);
    EXPECT_EQ(d.refreshRate, 1);
}

TEST_F(OptionsFixture, TheOptionsKeyOpensTheDialogOnceWhileItIsOpen) {
    CRecordingDialogHost host;
    engine->dialogHost = &host;
    // The key's message goes to the listener registered for kOptionsDialog, so that has to be this
    // dialog for the click below to open it.
    ASSERT_EQ(engine->moduleListener(ModuleId::kOptionsDialog), &dialog());
    CImageButton& key = engine->controls.optionsButton;
    key.leftButtonDown();
    key.leftButtonUp(true);
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(dialog().isOpen());
    // Changing the engine while the dialog is open shows whether a second kOpen runs begin again:
    // the field must still read 1, and reads 0 only after a cancel and a new open.
    engine->playbackMode.store(0);
    notify(&dialog(), COptionsDialog::kOpen, 1.0f);
    EXPECT_EQ(host.shown, 1) << "opening while open is ignored";
    EXPECT_EQ(dialog().playback, 1) << "and does not start the dialog again";
    for (int n = 2; n <= 20; ++n) notify(&dialog(), n, 1.0f);
    EXPECT_EQ(host.shown, 1);
    dialog().cancel();
    EXPECT_FALSE(dialog().isOpen());
    notify(&dialog(), COptionsDialog::kOpen, 1.0f);
    EXPECT_EQ(host.shown, 2);
    EXPECT_EQ(dialog().playback, 0);
    // The host is a local and is destroyed before the fixture's engine, so the engine must not
    // keep its address.
    engine->dialogHost = nullptr;
}

TEST_F(OptionsFixture, TheEditorClosingEndsASystemDialogStillOpen) {
    CRecordingDialogHost host;
    engine->dialogHost = &host;
    CFakeResizer window;
    COptionsDialog& d = dialog();
    int dismissed = 0;
    // editorClosing calls this to end an open dialog, and it answers with cancel as a user closing
    // the dialog would. The lambda refers to locals of the test, which is why dismiss is cleared
    // at the end.
    d.dismiss = [&] {
        ++dismissed;
        d.cancel();
    };
    d.editorClosing();
    EXPECT_EQ(dismissed, 0) << "nothing is open";
    d.resizer = &window;
    notify(&d, COptionsDialog::kOpen, 1.0f);
    ASSERT_TRUE(d.isOpen());
    // An edit left pending, to see that closing the editor drops it: the engine must still have
    // sync on.
    d.syncToHost = false;
    d.editorClosing();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.resizer, nullptr);
    EXPECT_TRUE(engine->syncToHost.load());
    d.setWidthText("300");
    EXPECT_TRUE(window.requests.empty()) << "the editor's window is gone";
    d.dismiss = nullptr;
    engine->dialogHost = nullptr;
}

TEST_F(OptionsFixture, WithoutADialogHostOrSystemDialogNothingOpens) {
    ASSERT_EQ(dialog().systemDialog, nullptr);
    notify(&dialog(), COptionsDialog::kOpen, 1.0f);
    // If isOpen were true here, each later kOpen would be ignored as though the dialog were
    // showing.
    EXPECT_FALSE(dialog().isOpen());
}

TEST_F(OptionsFixture, HelpOpensTheManualBesideThePlugIn) {
    // Capture records the document instead of opening it. The switch and the list do not belong to
    // the fixture, so both are put back at the end.
    vx::sys::setDocumentCapture(true);
    vx::sys::clearRecordedDocuments();
    dialog().help();
    const auto docs = vx::sys::recordedDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].file, "vx_instructions.htm");
    // Only the last folder name is compared, because the path before it depends on where the
    // plug-in lies.
    EXPECT_EQ(fs::path(docs[0].folder).filename().string(), "Vornix Docs");
    vx::sys::clearRecordedDocuments();
    vx::sys::setDocumentCapture(false);
}

TEST(OptionsTemplate, HoldsTheDialogsControlsInDialogUnits) {
    using namespace vx::options;
    const DialogTemplate& t = optionsTemplate();
    EXPECT_EQ(t.id, 3070);
    EXPECT_STREQ(t.title, "Vornix Options");
    EXPECT_EQ(t.width, 277);
    EXPECT_EQ(t.height, 319);
    EXPECT_EQ(t.controls.size(), 40u);
    struct Case {
        int id;
        ControlKind kind;
        const char* text;
        int x, y, w, h;
    };
    const Case cases[] = {
        {kIdPreview, ControlKind::kCheckBox, "Preview before loading.", 15, 15, 95, 10},
        {kIdOverwriteWhileDown, ControlKind::kRadio, "only overwrites sequence data while notes are down.",
         85, 55, 184, 8},
        {kIdMorphTime, ControlKind::kSlider, "", 115, 145, 90, 12},
        {kIdRandomized, ControlKind::kListBox, "", 150, 186, 110, 50},
        {kIdWidth, ControlKind::kEdit, "", 35, 259, 24, 12},
        {kIdZoom, ControlKind::kEdit, "", 214, 259, 20, 12},
        {kIdOk, ControlKind::kButton, "OK", 175, 298, 42, 14},
    };
    for (const Case& c : cases) {
        const DialogControl* d = findControl(t, c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_EQ(d->kind, c.kind);
        EXPECT_STREQ(d->text, c.text);
        EXPECT_EQ(d->x, c.x);
        EXPECT_EQ(d->y, c.y);
        EXPECT_EQ(d->w, c.w);
        EXPECT_EQ(d->h, c.h);
    }
    EXPECT_TRUE(findControl(t, kIdOk)->flags & kDefaultButton);
    EXPECT_TRUE(findControl(t, kIdBypassOnPreview)->flags & kStartsDisabled);
    EXPECT_TRUE(findControl(t, kIdHeight)->flags & kDigitsOnly);
    EXPECT_TRUE(findControl(t, kIdZoom)->flags & kDigitsOnly);
    EXPECT_EQ(findControl(t, kNoId), nullptr);
    // These fit base units of 6 by 13 pixels: 277 * 6 / 4 = 415.5 rounds to 416, and 319 * 13 / 8
    // = 518.375 rounds to 518.
    EXPECT_EQ(dialogUnitsToPixelsX(277), 416);
    EXPECT_EQ(dialogUnitsToPixelsY(319), 518);
}

} // namespace
