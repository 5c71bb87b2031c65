// Opening a document: recorded for tests, and on Linux handed to xdg-open as
// one argument (never shell text) without waiting for it.
#include "platform/sys/shell_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(ShellOpen, CapturedRequestsAreRecordedInOrder) {
    // The recorder sits behind free functions, so its state outlasts a test: the list is emptied
    // before use, and capture is switched off at the end so the next test does not start with it
    // on.
    vx::sys::setDocumentCapture(true);
    vx::sys::clearRecordedDocuments();
    vx::sys::openDocument("/a", "one.htm");
    vx::sys::openDocument("/b c", "two.htm");
    const auto docs = vx::sys::recordedDocuments();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].folder, "/a");
    EXPECT_EQ(docs[1].folder, "/b c");
    EXPECT_EQ(docs[1].file, "two.htm");
    vx::sys::clearRecordedDocuments();
    EXPECT_TRUE(vx::sys::recordedDocuments().empty());
    vx::sys::setDocumentCapture(false);
}

#ifndef _WIN32
TEST(ShellOpen, XdgOpenGetsThePathAsOneArgumentInTheFolder) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("vornix-open-" + std::to_string(rd()));
    const fs::path bin = dir / "bin";
    // The spaces, the semicolon and the $(x) would be split or expanded if the path ever passed
    // through a shell as text; a count of 1 below shows it did not.
    const fs::path docs = dir / "Vornix Docs; echo hi $(x)";
    fs::create_directories(bin);
    fs::create_directories(docs);
    const fs::path out = dir / "seen.txt";
    {
        std::ofstream script(bin / "xdg-open");
        // The script writes argument count, first argument and working directory to one file, then
        // renames it, so the polling loop cannot find seen.txt half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$PWD\" > \"" << (dir / "partial").string()
               << "\"\nmv \"" << (dir / "partial").string() << "\" \"" << out.string() << "\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    // The test's folder comes first to win over an installed opener; /usr/bin and /bin stay
    // because the script needs mv.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    unsetenv("VORNIX_HEADLESS");
    vx::sys::setDocumentCapture(false);
    vx::sys::openDocument(docs.string(), "vx_instructions.htm");
    setenv("PATH", saved.c_str(), 1);
    // Nothing signals completion, so the test polls for at most 500 * 10 ms = 5 s. On a timeout
    // the strings stay empty and the checks fail instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string count, arg, cwd;
    std::getline(in, count);
    std::getline(in, arg);
    std::getline(in, cwd);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, (docs / "vx_instructions.htm").string());
    EXPECT_EQ(cwd, docs.string());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(ShellOpen, NoOpenerOnThePathIsQuietlyNothing) {
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    // The test passes when the call returns without throwing or crashing; no result is inspected.
    setenv("PATH", "/nonexistent-vornix", 1);
    vx::sys::openDocument("/tmp", "none.htm");
    setenv("PATH", saved.c_str(), 1);
    SUCCEED();
}
#endif

} // namespace
