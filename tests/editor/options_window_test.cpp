// The options dialog inside the headless editor, driven by injected mouse
// and key events: opened by the options key, applied by OK only, written by
// "Set as default", the size fields resizing the editor as the user types.
#include "editor_harness.h"

#include "editor/dialogs/check_box.h"
#include "editor/dialogs/list_box.h"
#include "editor/dialogs/options_window.h"
#include "engine/engine.h"
#include "options/options_template.h"
#include "options/settings_file.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

namespace {

using vxtest::CEditorHarness;
namespace opt = vx::options;

// The options key on the panel.
constexpr int kOptionsX = 315, kOptionsY = 16;

// Runs while the program's static objects are set up, before the tests start, so the environment
// is registered in time. GoogleTest takes ownership of the pointer; don't delete it.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

struct OptionsWindowTest : ::testing::Test {
    wavtest::TempDir temp;
    std::string settings;
    CEditorHarness h;

    void SetUp() override {
        // The override goes in before the panel opens, so "Set as default" writes into this test's
        // temporary directory, where the test can read the file back.
        settings = wavtest::utf8(temp.dir() / "settings.INI");
        CSettingsFile::setPathOverride(settings);
        h.openPanel();
    }
    void TearDown() override {
        h.close();
        CSettingsFile::setPathOverride("");
    }
    CDialogLayer& layer() { return *h.editor().dialogLayer(); }
    // Null when no dialog is up or when the top one is of another type, so tests also use it to
    // ask whether the dialog is open. The helpers below dereference it and need open() first.
    COptionsWindow* window() { return dynamic_cast<COptionsWindow*>(layer().top()); }
    void open() {
        h.click(kOptionsX, kOptionsY);
        h.run(60);
        // ASSERT_NE leaves the enclosing function with a plain return, so this helper has to stay
        // void.
        ASSERT_NE(window(), nullptr) << "the options key opens the dialog";
    }
    // The frame point at the middle of a control (or at an offset from its left).
    vx::gui::CPoint pointOf(int id, int fromLeft = -1) {
        CDialogControl* c = window()->control(id);
        EXPECT_NE(c, nullptr) << id;
        const vx::gui::CPoint o = c->frameOrigin();
        const vx::gui::CRect r = c->rect();
        // A negative offset means the middle. A control 100 wide and 20 high at frame origin (200,
        // 50) gives (250, 60); with fromLeft 4 it gives (204, 60).
        return {o.x + (fromLeft < 0 ? r.width() / 2 : fromLeft), o.y + r.height() / 2};
    }
    void clickControl(int id, int fromLeft = -1) {
        const vx::gui::CPoint p = pointOf(id, fromLeft);
        h.click(p.x, p.y);
    }
    void key(int k) {
        // Only the key-down is sent, and the idle call follows each one, so every key is handled
        // before the next is sent.
        h.event(vx::gui::kVxKeyDown, 0, 0, 0, k);
        h.idle(20);
    }
    void type(const std::string& text) {
        // The character itself serves as the key code. Each one is a separate edit, which the
        // count of size requests in the width test relies on.
        for (char c : text) key(c);
    }
    bool checked(int id) { return dynamic_cast<CCheckBox*>(window()->control(id))->checked(); }
};

TEST_F(OptionsWindowTest, TheOptionsKeyOpensItOnceAndTheModelFollowsIt) {
    open();
    EXPECT_TRUE(h.engine().optionsDialog.isOpen());
    // Kept to compare by address later: the same pointer on top shows that the first dialog was
    // neither replaced nor covered.
    CDialogWindow* first = layer().top();
    EXPECT_EQ(first->title(), "Vornix Options");
    // The key lies under the dialog's layer now: pressed through the model, nothing more opens either.
    h.click(kOptionsX, kOptionsY);
    h.engine().optionsDialog.input(COptionsDialog::kOpen, 1.0f);
    h.run(60);
    EXPECT_EQ(layer().shownCount(), 1);
    EXPECT_EQ(layer().top(), first);
    key(vx::gui::kKeyEscape);
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_FALSE(h.engine().optionsDialog.isOpen());
    open();
}

TEST_F(OptionsWindowTest, OkAppliesTheDialogAndCancelDoesNot) {
    CEngine& e = h.engine();
    ASSERT_TRUE(e.syncToHost.load());
    const auto flagsBefore = e.randomizeFlags;
    // Cancel has to come first. OK leaves syncToHost off, so a later pass would find the box
    // unticked and its click would tick it, failing the check below.
    for (const bool viaOk : {false, true}) {
        open();
        clickControl(opt::kIdSyncToHost, 4);
        EXPECT_FALSE(checked(opt::kIdSyncToHost));
        clickControl(opt::kIdPlaybackSustain, 4);
        // The first item of the list of items to randomize moves across.
        auto* list = dynamic_cast<CListBox*>(window()->control(opt::kIdRandomized));
        // Copied as a string because the move takes the item out of this list.
        const std::string moved = list->items().front().text;
        const vx::gui::CPoint middle = pointOf(opt::kIdRandomized);
        // Half a row below the list's first pixel line is inside the first row: with rows 12 high,
        // 7 pixels below the top.
        h.click(middle.x, list->frameOrigin().y + 1 + CListBox::kRowHeight / 2);
        clickControl(opt::kIdToNotRandomized);
        auto* other = dynamic_cast<CListBox*>(window()->control(opt::kIdNotRandomized));
        bool found = false;
        for (const auto& item : other->items()) found = found || item.text == moved;
        EXPECT_TRUE(found) << moved << " moved to the other list";
        EXPECT_TRUE(e.syncToHost.load()) << "nothing applies before OK";
        clickControl(viaOk ? opt::kIdOk : opt::kIdCancel);
        EXPECT_EQ(layer().shownCount(), 0);
        EXPECT_FALSE(e.optionsDialog.isOpen());
        EXPECT_EQ(e.syncToHost.load(), !viaOk);
        // Mode 1 is the starting value and must survive Cancel; the sustain radio's 2 arrives only
        // through OK.
        EXPECT_EQ(e.playbackMode.load(), viaOk ? 2 : 1);
        EXPECT_EQ(e.randomizeFlags == flagsBefore, !viaOk);
    }
}

TEST_F(OptionsWindowTest, EnterIsOkAndThePreviewBoxEnablesTheBypassBox) {
    open();
    CDialogControl* bypass = window()->control(opt::kIdBypassOnPreview);
    EXPECT_TRUE(bypass->enabled());
    clickControl(opt::kIdPreview, 4);
    EXPECT_FALSE(bypass->enabled()) << "unticking the preview disables the bypass box at once";
    clickControl(opt::kIdPreview, 4);
    EXPECT_TRUE(bypass->enabled());
    clickControl(opt::kIdBypassOnPreview, 4);
    // Space on the focused box (the bypass box, just clicked) ticks it off again, Enter is OK.
    key(' ');
    // The click ticked the box, the first Space cleared it and this one ticks it again, so Enter
    // applies a ticked box.
    key(' ');
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(layer().shownCount(), 0);
    EXPECT_TRUE(h.engine().previewInBypassMode.load());
}

TEST_F(OptionsWindowTest, TabMovesTheKeyboardPastDisabledControlsAndShiftTabBack) {
    open();
    CDialogControl* preview = window()->control(opt::kIdPreview);
    EXPECT_TRUE(preview->hasFocus()) << "the first control has the keyboard";
    // Unticks the preview, which disables the bypass box and so puts a disabled control next in
    // the Tab order.
    key(' ');
    ASSERT_FALSE(window()->control(opt::kIdBypassOnPreview)->enabled());
    key(vx::gui::kKeyTab);
    EXPECT_TRUE(window()->control(opt::kIdCompleteOverwrite)->hasFocus())
        << "the disabled box is passed over";
    key(' ');
    EXPECT_TRUE(h.engine().optionsDialog.overwrite) << "Space clicks the radio that has the keyboard";
    h.event(vx::gui::kVxKeyDown, 0, 0, vx::gui::kShift, vx::gui::kKeyTab);
    h.idle(20);
    EXPECT_TRUE(preview->hasFocus());
    h.event(vx::gui::kVxKeyDown, 0, 0, vx::gui::kShift, vx::gui::kKeyTab);
    h.idle(20);
    EXPECT_TRUE(window()->control(opt::kIdCancel)->hasFocus()) << "round to the last";
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(layer().shownCount(), 0) << "Enter presses the button that has the keyboard: Cancel";
    // The dialog's own overwrite flag was already set by Space, but Cancel drops it before it
    // reaches the engine.
    EXPECT_FALSE(h.engine().overwriteMode.load());
}

TEST_F(OptionsWindowTest, SetAsDefaultWritesTheSettingsFileAndLeavesTheInstanceAlone) {
    open();
    clickControl(opt::kIdPreview, 4);
    clickControl(opt::kIdSetAsDefault);
    EXPECT_NE(window(), nullptr) << "the dialog stays open";
    // Read back from disk, so this checks what was written and not the dialog's state. The size is
    // stored along with the changed preview flag.
    const CStoredOptions stored = CSettingsFile::read(settings);
    EXPECT_FALSE(stored.preview);
    EXPECT_EQ(stored.width, 784);
    EXPECT_EQ(stored.height, 546);
    EXPECT_TRUE(h.engine().previewBeforeLoading) << "the running instance keeps its preview";
    key(vx::gui::kKeyEscape);
}

TEST_F(OptionsWindowTest, TypingIntoTheWidthFieldResizesTheEditorAtEveryEdit) {
    open();
    clickControl(opt::kIdWidth);
    // End puts the caret behind the last digit, so three Backspaces empty the field of "784".
    key(vx::gui::kKeyEnd);
    for (int i = 0; i < 3; ++i) key(vx::gui::kKeyBackspace);
    // Cleared after the deletions, which are edits too; only the four typed digits are counted.
    vxtest::sizeRequests.clear();
    type("1000");
    ASSERT_EQ(vxtest::sizeRequests.size(), 4u) << "one request per edit";
    // The width 1000 is held to the panel's 784, while the height stays at 546.
    EXPECT_EQ(vxtest::sizeRequests.back(), std::make_pair(784, 546));
    for (int i = 0; i < 4; ++i) key(vx::gui::kKeyBackspace);
    type("x15y0");
    EXPECT_EQ(vxtest::sizeRequests.back(), std::make_pair(200, 546)) << "digits only: 150, clamped to 200";
    EXPECT_EQ(h.editor().currentWidth(), 200);
    EXPECT_EQ(h.editor().nativeFrame()->root().frame().width(), 200);
    h.run(100);
    ASSERT_NE(window(), nullptr) << "still open, inside the smaller frame";
    // The dialog has been brought to the left edge of a frame that is now only 200 wide.
    EXPECT_EQ(window()->rect().left, 0);
    key(vx::gui::kKeyReturn);
    EXPECT_EQ(layer().shownCount(), 0);
}

TEST_F(OptionsWindowTest, APressAndReleaseOnTheDialogMoveItByTheDistance) {
    open();
    const vx::gui::CRect before = window()->rect();
    // On the title bar, then released 30 right and 12 down, with a move between.
    const int x = before.left + 60, y = before.top + 10;
    h.event(vx::gui::kVxLeftDown, x, y, vx::gui::kLeftButton);
    h.event(vx::gui::kVxMouseMove, x + 100, y + 100, vx::gui::kLeftButton);
    h.idle(20);
    EXPECT_EQ(window()->rect(), before) << "moving alone does not move it";
    // The distance runs from press to release: 30 left and 2 down. The move to +100, +100 in
    // between leaves no trace in the result.
    h.event(vx::gui::kVxLeftUp, x - 30, y + 2);
    h.idle(20);
    EXPECT_EQ(window()->rect(), before.offset(-30, 2));
}

TEST_F(OptionsWindowTest, ClosingTheEditorEndsTheDialog) {
    open();
    // Closed with the dialog still up. The model must be told, or it would go on reporting an open
    // dialog to the next editor.
    h.close();
    EXPECT_FALSE(h.engine().optionsDialog.isOpen());
    h.openPanel();
    open();
}

} // namespace
