// A slot whose context has a dialog host (an editor that draws the dialogs):
// the load dialog answers later through its callback, message boxes go to
// the host and are recorded all the same. Without one nothing changes.
#include "controls/dialog_host.h"
#include "platform/sys/file_dialog.h"
#include "platform/sys/message_box.h"
#include "samples/sample_slot.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace wavtest;

// Keeps the request and its callback instead of showing anything, so a test decides when the
// dialog closes by calling done. A second request overwrites the first callback.
class CFakeHost : public CDialogHost {
public:
    void showOptions(COptionsDialog&) override {}
    void showFileDialog(const vx::sys::FileDialogRequest& r, FileDialogDone d) override {
        request = r;
        done = std::move(d);
        ++fileDialogs;
    }
    void showMessage(const std::string& text, const std::string&) override { messages.push_back(text); }
    vx::sys::FileDialogRequest request;
    FileDialogDone done;
    int fileDialogs = 0;
    std::vector<std::string> messages;
};

// Wires a slot to the fake host and two known folders. The message and dialog records outlive a
// test because they belong to the process, so they are cleared before the test body runs.
struct DialogHostSlot : ::testing::Test {
    DialogHostSlot() {
        context.dialogHost = &installed;
        context.recentLoopFolders = [] { return std::vector<std::string>{"/loops/recent", "/loops/older"}; };
        slot.wire(context);
        vx::sys::clearRecordedMessages();
        vx::sys::clearFileDialogRecord();
    }
    ~DialogHostSlot() override { vx::sys::clearRecordedMessages(); }
    TempDir temp;
    CFakeHost host;
    // The context holds the address of this pointer rather than the host itself. A test can
    // therefore take the host away after wire() by setting the pointer to null.
    CDialogHost* installed = &host;
    CSlotContext context;
    CSampleSlot slot;
};

// The load is split in two: chooseAndLoad hands the request to the host and returns, and the
// result arrives when done is called. The first of the recent folders becomes the dialog's
// starting folder.
TEST_F(DialogHostSlot, TheLoadAnswersWhenTheHostsDialogCloses) {
    const std::string good = temp.write("good.wav", wav(Format{}, constant16(800, 500)));
    std::vector<bool> results;
    slot.chooseAndLoad([&](bool loaded) { results.push_back(loaded); });
    ASSERT_EQ(host.fileDialogs, 1);
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0) << "not the system's dialog";
    EXPECT_EQ(host.request.initialFolder, "/loops/recent");
    ASSERT_EQ(host.request.filters.size(), 1u);
    EXPECT_EQ(host.request.filters[0].first, "Wave Files (*.wav)");
    EXPECT_TRUE(results.empty()) << "nothing before the dialog closes";
    host.done({vx::sys::FileDialogResult::kOk, good, "good.wav"});
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(slot.name(), "good.wav");

    slot.chooseAndLoad([&](bool loaded) { results.push_back(loaded); });
    // Cancelling still answers the callback, with the slot's present state. The loop from the
    // first dialog is loaded, so the answer is true.
    host.done({vx::sys::FileDialogResult::kCancelled, {}, {}});
    EXPECT_EQ(results, (std::vector<bool>{true, true})) << "cancel keeps the loaded state";
}

TEST_F(DialogHostSlot, FailuresAreShownByTheHostAndRecorded) {
    // Forty bytes of 'z' have no RIFF header, so the load fails while opening the file.
    const std::string bad = temp.write("bad.wav", Bytes(40, 'z'));
    EXPECT_FALSE(slot.loadLoop(bad, "bad.wav"));
    const std::string text = "Failed to open the wav file " + bad + ".";
    EXPECT_EQ(host.messages, std::vector<std::string>{text});
    const auto recorded = vx::sys::recordedMessages();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].text, text);
    EXPECT_EQ(recorded[0].caption, "Vornix");
}

TEST_F(DialogHostSlot, WithoutAHostTheSystemsDialogRunsAtOnce) {
    installed = nullptr;
    const std::string good = temp.write("now.wav", wav(Format{}, constant16(800, 500)));
    // Queues the answer before the call, because without a host the dialog runs inside
    // chooseAndLoad, which then returns the result directly.
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kOk, good, "now.wav"}});
    EXPECT_TRUE(slot.chooseAndLoad());
    EXPECT_EQ(vx::sys::openedFileDialogs(), 1);
    EXPECT_EQ(host.fileDialogs, 0);
    EXPECT_EQ(vx::sys::lastFileDialogFolder(), "/loops/recent") << "where the last loop came from";
}

} // namespace
