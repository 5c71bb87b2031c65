// The loop browser and message boxes inside the headless editor, driven by
// injected mouse and key events: preview while browsing, loading on Enter,
// back to the current slot on Cancel, a message box for a bad file.
#include "editor_harness.h"

#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/list_box.h"
#include "editor/dialogs/loop_browser.h"
#include "editor/dialogs/message_dialog.h"
#include "editor/dialogs/static_text.h"
#include "engine/engine.h"
#include "options/settings_file.h"
#include "platform/gui/png_file.h"
#include "platform/sys/message_box.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using vxtest::CEditorHarness;
using namespace wavtest;

// The Load button of the master section.
constexpr int kLoadX = 20, kLoadY = 70;

// Initialised with the globals, so the environment is registered before any test runs. GoogleTest
// owns it from then on and deletes it itself; nothing here may do so.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// The channel count is given twice, in the format and to the sample generator, and the two must
// agree for the frame count to come out right.
Bytes stereoLoop(std::size_t frames) {
    Format f;
    f.channels = 2;
    return wav(f, constant16(frames, 9000, 2));
}

// Gives each test a small loop folder, a settings file of its own and an open panel. Tests act
// through mouse and key events, then read the outcome from the dialog layer and the slot bank.
// Members are destroyed in reverse order, so the harness goes before the temporary folder it reads
// from.
struct LoopBrowserTest : ::testing::Test {
    TempDir temp;
    std::string loops;
    std::string settings;
    CEditorHarness h;

    void SetUp() override {
        temp.write("Loops/beat.wav", stereoLoop(4410));
        temp.write("Loops/Drums/kick.wav", stereoLoop(2205));
        temp.write("Loops/ZAP.WAV", wav(Format{}, constant16(3000, -7000)));
        // Forty bytes without a RIFF header: the name passes the browser's filter, so the file is
        // listed, but loading it fails.
        temp.write("Loops/broken.wav", Bytes(40, 'z'));
        temp.write("Loops/notes.txt", Bytes(10, 'a'));
        // Hidden ones, which the browser leaves out.
        temp.write("Loops/.git/HEAD", Bytes(10, 'a'));
        temp.write("Loops/.hidden.wav", stereoLoop(100));
        loops = utf8(temp.dir() / "Loops");
        settings = utf8(temp.dir() / "settings.INI");
        // Comes before rememberLoopFolder, so that the folder is written to the temporary settings
        // and not to the user's own. The panel opens last, when files and settings are in place.
        CSettingsFile::setPathOverride(settings);
        ASSERT_TRUE(CSettingsFile::rememberLoopFolder(loops));
        vx::sys::clearRecordedMessages();
        h.openPanel();
    }
    // The override is static and would outlast the fixture, so it is replaced here, after the
    // editor has closed under the test's settings.
    void TearDown() override {
        h.close();
        CSettingsFile::setPathOverride("");
    }
    // Dereferences the editor's layer, so it may be called only while the editor is open; after
    // h.close() the tests look at the engine instead.
    CDialogLayer& layer() { return *h.editor().dialogLayer(); }
    // Null when no dialog is shown or when another kind, such as a message box, is on top. Ask
    // again after each step that may close the browser instead of keeping the pointer.
    CLoopBrowser* browser() { return dynamic_cast<CLoopBrowser*>(layer().top()); }
    // The key code goes in the last argument, where wheel events carry their delta. The idle
    // afterwards gives the editor a timer step before the test looks at the result.
    void key(int k, unsigned flags = 0) {
        h.event(vx::gui::kVxKeyDown, 0, 0, flags, k);
        h.idle(20);
    }
    void openBrowser() {
        h.click(kLoadX, kLoadY);
        h.run(100);
        // A failed ASSERT leaves only this helper; the test that called it goes on, and its next
        // use of browser() would meet a null pointer.
        ASSERT_NE(browser(), nullptr) << "the Load button opens the browser";
    }
    CSlotBank& bank() { return h.engine().loops.bank; }
    // Moves down the list (nothing selected yet) to the entry of that name.
    void selectEntry(const std::string& name) {
        CLoopBrowser* b = browser();
        ASSERT_NE(b, nullptr);
        const auto& e = b->entries();
        std::size_t at = 0;
        while (at < e.size() && e[at].name != name) ++at;
        ASSERT_LT(at, e.size()) << name << " is not listed";
        // The first press selects row 0, so entry n takes n + 1 presses: beat.wav at index 2 takes
        // three. Each entry on the way is selected too, so files above the target are previewed in
        // passing.
        for (std::size_t i = 0; i <= at; ++i) key(vx::gui::kKeyDown);
    }
};

TEST_F(LoopBrowserTest, StartsInTheLastLoopFolderWithFoldersFirstAndOnlyWaveFiles) {
    openBrowser();
    EXPECT_EQ(browser()->folder(), CFolderContents::normal(loops));
    std::vector<std::string> names;
    for (const CFolderEntry& e : browser()->entries()) names.push_back(e.name);
    // Folders precede files whatever their names, and case does not count in the order: ZAP.WAV
    // comes last, though capitals sort before small letters in ASCII.
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Drums", "beat.wav", "broken.wav", "ZAP.WAV"}));
    EXPECT_NE(h.engine().dialogHost, nullptr);
}

TEST_F(LoopBrowserTest, PreviewsEachFileSelectedAndEnterLoadsItIntoTheCurrentSlot) {
    openBrowser();
    selectEntry("Drums");
    EXPECT_FALSE(bank().previewActive()) << "a folder previews nothing";
    // One row below Drums is beat.wav. Its preview plays from a slot apart from the numbered ones,
    // so slot 0 is filled only by the Enter that follows.
    key(vx::gui::kKeyDown);
    EXPECT_TRUE(bank().previewActive());
    EXPECT_EQ(bank().sequencerLoop(), &bank().previewSlot()) << "the sequencer follows the preview";
    EXPECT_EQ(h.engine().currentLoop(bank().previewActive()), &bank().previewSlot()) << "the engine plays it";
    EXPECT_EQ(bank().previewSlot().path(), CFolderContents::join(CFolderContents::normal(loops), "beat.wav"));
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_FALSE(bank().previewActive());
    EXPECT_TRUE(bank().slot(0).isLoaded());
    EXPECT_EQ(bank().slot(0).name(), "beat.wav");
    EXPECT_EQ(bank().sequencerLoop(), &bank().slot(0));
    EXPECT_EQ(h.engine().currentLoop(bank().previewActive()), &bank().slot(0));
    EXPECT_EQ(bank().gain(0), 1.0f);
}

TEST_F(LoopBrowserTest, CancelReturnsToTheCurrentSlotAndLoadsNothing) {
    // Loaded straight into the bank, so that the sequencer has a loop to return to and a changed
    // name would show that Cancel had loaded something.
    ASSERT_TRUE(bank().slot(0).loadLoop(CFolderContents::join(loops, "ZAP.WAV"), "ZAP.WAV"));
    openBrowser();
    selectEntry("beat.wav");
    ASSERT_TRUE(bank().previewActive());
    key(vx::gui::kKeyEscape);
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_FALSE(bank().previewActive());
    EXPECT_EQ(bank().sequencerLoop(), &bank().slot(0));
    EXPECT_EQ(bank().slot(0).name(), "ZAP.WAV");
}

TEST_F(LoopBrowserTest, FoldersOpenWithEnterAndBackspaceGoesUp) {
    openBrowser();
    selectEntry("Drums");
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(browser()->folder(), CFolderContents::join(CFolderContents::normal(loops), "Drums"));
    // The parent entry and kick.wav.
    ASSERT_EQ(browser()->entries().size(), 2u);
    key(vx::gui::kKeyBackspace);
    EXPECT_EQ(browser()->folder(), CFolderContents::normal(loops));
    // A small z finds ZAP.WAV, so the jump ignores case; Enter then loads what the jump selected.
    key('z');
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(bank().slot(0).name(), "ZAP.WAV") << "a letter jumps to the first name starting with it";
}

TEST_F(LoopBrowserTest, DoubleClickChoosesAFile) {
    openBrowser();
    selectEntry("beat.wav");
    // Mouse events use window coordinates, so the place inside the browser is added to its origin.
    // The last terms skip two rows of 14 pixels and go 7 further, to the middle of the third.
    const vx::gui::CPoint o = browser()->frameOrigin();
    // beat.wav is the third row of the list (after ".." and "Drums").
    const int x = o.x + 12 + 60, y = o.y + CDialogWindow::kTop + 12 + 22 + 10 + 1 + 2 * 14 + 7;
    // Both clicks are sent with no idle between them and at one spot, so that they count as a
    // double click.
    h.event(vx::gui::kVxLeftDown, x, y);
    h.event(vx::gui::kVxLeftUp, x, y);
    h.event(vx::gui::kVxLeftDown, x, y);
    h.event(vx::gui::kVxLeftUp, x, y);
    h.idle(20);
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_EQ(bank().slot(0).name(), "beat.wav");
}

TEST_F(LoopBrowserTest, TheBrowserIsModalOverThePanel) {
    openBrowser();
    // Slot button 1 of the lower line would select slot 5.
    h.click(CSlotBank::kButtonX + 4, CSlotBank::kButtonY + CSlotBank::kButtonPitchY + 4);
    h.run(60);
    EXPECT_EQ(bank().currentIndex(), 0) << "the panel takes no clicks while the browser is shown";
    key(vx::gui::kKeyEscape);
    h.click(CSlotBank::kButtonX + 4, CSlotBank::kButtonY + CSlotBank::kButtonPitchY + 4);
    h.run(100);
    // Slots count from 0, and the first button of the lower line is number 5. The same click did
    // nothing before Escape, so only the browser had held it back.
    EXPECT_EQ(bank().currentIndex(), 5) << "and takes them again once it is gone";
    ASSERT_NE(browser(), nullptr) << "an empty slot asks for its loop";
    key(vx::gui::kKeyEscape);
}

TEST_F(LoopBrowserTest, TheWheelScrollsTheListAndNothingBelowTheBrowser) {
    // Enough files to overflow the list: with the parent entry there are 41 rows. Without a scroll
    // bar the wheel checks below would prove nothing.
    for (int n = 0; n < 40; ++n)
        temp.write("Loops/Many/take" + std::to_string(100 + n) + ".wav", stereoLoop(441));
    openBrowser();
    browser()->openFolder(CFolderContents::join(CFolderContents::normal(loops), "Many"));
    h.run(40);
    const CListBox* list = nullptr;
    for (const auto& control : browser()->controls())
        if (const auto* l = dynamic_cast<const CListBox*>(control.get())) list = l;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->hasBar());
    const vx::gui::CPoint o = list->frameOrigin();
    const int x = o.x + 40, y = o.y + 30;
    // A negative delta scrolls down. The position matters, since the turn goes to whatever lies
    // under the pointer.
    auto wheel = [&](int delta, int atX, int atY) {
        h.event(vx::gui::kVxWheel, atX, atY, 0, delta);
        h.idle(20);
    };
    wheel(-2 * vx::gui::kWheelDelta, x, y);
    EXPECT_EQ(list->topRow(), 2 * CListBox::kWheelRows);
    EXPECT_EQ(list->selection(), -1) << "scrolling chooses nothing";
    EXPECT_FALSE(bank().previewActive());
    // Far more than the list holds, so the top row stops where the last page is full. The single
    // notch back then moves at once: turns beyond the end are not saved up.
    wheel(-100 * vx::gui::kWheelDelta, x, y);
    EXPECT_EQ(list->topRow(), list->count() - list->visibleRows());
    wheel(vx::gui::kWheelDelta, x, y);
    EXPECT_EQ(list->topRow(), list->count() - list->visibleRows() - CListBox::kWheelRows);

    // Beside the browser the turn goes to no control of the panel.
    CFader& fader = h.engine().controls.masterLeftFader;
    // Checks the premise first: were the fader under the browser, the turn would reach the dialog
    // and the test would pass for the wrong reason.
    ASSERT_FALSE(browser()->rect().contains(fader.x() + 4, fader.y() + 4));
    const float before = fader.get();
    // The list of reports is shared by the whole program, so it is emptied to make the check below
    // speak of this turn alone.
    vxtest::automations.clear();
    wheel(3 * vx::gui::kWheelDelta, fader.x() + 4, fader.y() + 4);
    EXPECT_EQ(fader.get(), before);
    EXPECT_TRUE(vxtest::automations.empty());
    key(vx::gui::kKeyEscape);
    wheel(3 * vx::gui::kWheelDelta, fader.x() + 4, fader.y() + 4);
    EXPECT_NE(fader.get(), before) << "and to the fader again once the browser is gone";
}

TEST_F(LoopBrowserTest, ABadFileShowsAMessageBoxThatOkCloses) {
    openBrowser();
    selectEntry("broken.wav");
    key(vx::gui::kKeyReturn);
    auto* box = dynamic_cast<CMessageDialog*>(layer().top());
    ASSERT_NE(box, nullptr) << "the failure is shown inside the editor";
    const std::string expected = "Failed to open the wav file " +
                                 CFolderContents::join(CFolderContents::normal(loops), "broken.wav") + ".";
    EXPECT_EQ(box->message(), expected);
    // The same text also goes to the recorder of system messages, which SetUp emptied, so exactly
    // one entry must be there.
    const auto messages = vx::sys::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, expected);
    EXPECT_EQ(messages[0].caption, "Vornix");
    key(vx::gui::kKeyReturn);
    // One Return leaves no dialog at all, so the browser was already gone when the message box
    // appeared.
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_FALSE(bank().slot(0).isLoaded());
}

TEST_F(LoopBrowserTest, ClosingTheEditorCancelsTheBrowser) {
    openBrowser();
    selectEntry("beat.wav");
    ASSERT_TRUE(bank().previewActive());
    h.close();
    EXPECT_FALSE(bank().previewActive());
    // The engine must not keep a pointer to a dialog layer that closes with the editor; opening
    // the panel again sets a new one.
    EXPECT_EQ(h.engine().dialogHost, nullptr);
    EXPECT_FALSE(bank().slot(0).isLoaded());
    h.openPanel();
    EXPECT_NE(h.engine().dialogHost, nullptr);
}

TEST_F(LoopBrowserTest, AMessageAskedForOnAnotherThreadAppearsAtTheNextIdle) {
    // Joined before the check, so the request has surely been made by then. That nothing is shown
    // yet proves it waits for the idle call on the test's own thread.
    std::thread([this] { layer().showMessage("From elsewhere.", "Vornix"); }).join();
    EXPECT_EQ(layer().shownCount(), 0) << "the window tree is touched on its own thread only";
    h.idle(20);
    auto* box = dynamic_cast<CMessageDialog*>(layer().top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), "From elsewhere.");
    h.click(box->frameOrigin().x + box->rect().width() / 2, box->frameOrigin().y + box->rect().height() - 20);
    EXPECT_EQ(layer().shownCount(), 0) << "a click on OK closes it";
}

TEST(MessageText, WrapsAtSpacesAndBreaksWordsLongerThanALine) {
    // The path has no space in 127 characters, so wrapping at spaces alone cannot bring it within
    // 200 pixels; it has to be cut inside the word.
    const std::string path = "/" + std::string(120, 'a') + "/b.wav";
    const auto lines = CStaticText::lines("Failed to open the wav file " + path + ".", 200);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(dialog_style::textWidth(l), 200) << l;
        // Joined without separators, so the search below finds the end of the path even if a line
        // break falls within it.
        joined += l;
    }
    EXPECT_NE(joined.find("b.wav."), std::string::npos) << "nothing is cut off";
    EXPECT_EQ(CStaticText::lines("loaded.  Check", 1000), std::vector<std::string>{"loaded.  Check"})
        << "spaces are kept where the text fits";
    EXPECT_EQ(CStaticText::lines("a\nb", 1000), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(CStaticText::lines("", 10), std::vector<std::string>{""});
}

// Failure gives a wholly empty list, without even the parent entry that a readable folder shows.
TEST(FolderContents, AFolderThatCannotBeReadListsNothing) {
    EXPECT_TRUE(CFolderContents::read("/no/such/folder/anywhere", "*.wav").empty());
    EXPECT_TRUE(CFolderContents::read("", "*.wav").empty());
    TempDir t;
    const std::string file = t.write("plain.wav", Bytes(4, 0));
    EXPECT_TRUE(CFolderContents::read(file, "*.wav").empty()) << "a file is no folder";
}

TEST(FolderContents, NamesBeginningWithADotAreLeftOutButAHiddenFolderStillLists) {
    TempDir t;
    const Bytes loop = stereoLoop(10);
    // The name ..two.wav begins like the parent entry but is an ordinary hidden file; only the
    // exact two dots are listed.
    for (const char* name : {"a/.git/take.wav", "a/.config/x.wav", "a/.cue.wav", "a/..two.wav", "a/keep.wav",
                             "a/Beats/one.wav", "a/.DS_Store"})
        t.write(name, loop);
    auto names = [](const std::string& folder) {
        std::vector<std::string> out;
        for (const CFolderEntry& e : CFolderContents::read(folder, "*.wav")) out.push_back(e.name);
        return out;
    };
    const std::string a = utf8(t.dir() / "a");
    EXPECT_EQ(names(a), (std::vector<std::string>{"..", "Beats", "keep.wav"}));
    // The rule looks at the names inside a folder, not at the folder's own path, so .git is left
    // out of its parent's list yet can be read itself.
    EXPECT_EQ(names(CFolderContents::join(a, ".git")), (std::vector<std::string>{"..", "take.wav"}))
        << "a hidden folder the browser starts in still shows its files";
}

// The pattern must cover the whole name, so a.wave fails, and the star needs at least one
// character, so .wav alone fails too. A semicolon separates alternatives, of which one match is
// enough.
TEST(FolderContents, PatternsMatchExtensionsWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* patterns;
        bool matches;
    } cases[] = {
        {"a.wav", "*.wav", true}, {"A.WAV", "*.wav", true}, {"a.wave", "*.wav", false},
        {"wav", "*.wav", false},  {".wav", "*.wav", false}, {"x.aif", "*.wav;*.aif", true},
        {"x.txt", "", true},      {"x.txt", "*.*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CFolderContents::matches(c.name, c.patterns), c.matches) << c.name;
}

} // namespace
