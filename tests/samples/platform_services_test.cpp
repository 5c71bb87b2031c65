#include "platform/sys/file_dialog.h"
#include "platform/sys/message_box.h"
#include "platform/sys/module_path.h"
#include "platform/sys/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PlatformServices, MessageBoxesAreRecordedAndAnsweredWithoutAUser) {
    vx::sys::clearRecordedMessages();
    EXPECT_EQ(vx::sys::messageBox("Out of memory.", "Vornix"), vx::sys::kIdOk);
    // A yes/no box is answered with yes, so code that asks for confirmation goes ahead in a test
    // run.
    EXPECT_EQ(vx::sys::messageBox("Sure?", "Vornix", vx::sys::kMbYesNo), vx::sys::kIdYes);
    const auto seen = vx::sys::recordedMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Out of memory.");
    EXPECT_EQ(seen[0].caption, "Vornix");
    EXPECT_EQ(seen[1].buttons, unsigned(vx::sys::kMbYesNo));
    vx::sys::clearRecordedMessages();
    EXPECT_TRUE(vx::sys::recordedMessages().empty());
}

TEST(PlatformServices, AScriptedFileDialogReportsEachSelectionThenCloses) {
    vx::sys::clearFileDialogRecord();
    std::vector<std::string> selected;
    int closed = 0;
    vx::sys::FileDialogRequest request;
    request.onSelectionChange = [&](const std::string& p) { selected.push_back(p); };
    request.onClose = [&] { ++closed; };
    // The script lists the selections to report, then the final result. The empty entry in the
    // middle must not reach onSelectionChange.
    vx::sys::queueFileDialogScript(
        {{"a.wav", "", "b.wav"}, {vx::sys::FileDialogResult::kOk, "/x/b.wav", "b.wav"}});
    const auto r = vx::sys::openFileDialog(request);
    EXPECT_EQ(r.outcome, vx::sys::FileDialogResult::kOk);
    EXPECT_EQ(r.name, "b.wav");
    EXPECT_EQ(selected, (std::vector<std::string>{"a.wav", "b.wav"}))
        << "an empty selection previews nothing";
    EXPECT_EQ(closed, 1);
    // Without a script the dialog cannot be answered here: it is cancelled.
    EXPECT_EQ(vx::sys::openFileDialog(request).outcome, vx::sys::FileDialogResult::kCancelled);
    // onClose runs for a cancelled dialog too, so whatever was started for the dialog can be
    // stopped there.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(vx::sys::openedFileDialogs(), 2);
    vx::sys::clearFileDialogRecord();
}

TEST(PlatformServices, ModulePathNamesThisProgramsFile) {
    const std::string path = vx::sys::modulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(vx::sys::isAbsolutePath(path));
    // The path is UTF-8. Going through u8string keeps Windows from reading the bytes in the local
    // code page.
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    EXPECT_TRUE(std::filesystem::exists(p)) << path;
    EXPECT_NE(vx::sys::fileNamePart(path).find("samples_tests"), std::string::npos);
}

} // namespace
