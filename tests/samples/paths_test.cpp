/*
 * Pins down the path arithmetic that lets a project name its loop relative to the plug-in file.
 * relativePath makes the stored form, combinePath turns it back into a full path, and
 * removeFileSpec and fileNamePart split off folder and name. The tables pass the path style
 * explicitly, so the POSIX and the Windows rules are both checked on whichever system runs the
 * tests.
 */
#include "platform/sys/paths.h"

#include <gtest/gtest.h>

using vx::sys::PathStyle;

namespace {

// The first argument names a file, so its last part is dropped before counting steps. From
// /a/b/plug.so to /x.wav the folder is /a/b, two levels below the root, which gives ../../x.wav.
// Windows names compare without case and accept both slashes; POSIX names keep case apart. Without
// a common root, or with a path that has no root, there is no result.
TEST(Paths, RelativePathsFromThePluginFileToALoop) {
    struct Case {
        PathStyle style;
        const char* from;
        const char* to;
        const char* relative; // nullptr: none exists
    };
    const Case cases[] = {
        {PathStyle::kPosix, "/a/b/plug.so", "/a/b/loop.wav", "./loop.wav"},
        {PathStyle::kPosix, "/a/b/plug.so", "/a/b/loops/x.wav", "./loops/x.wav"},
        {PathStyle::kPosix, "/a/b/plug.so", "/a/c/x.wav", "../c/x.wav"},
        {PathStyle::kPosix, "/a/b/plug.so", "/x.wav", "../../x.wav"},
        {PathStyle::kPosix, "/a/./b/../b/plug.so", "/a/b/x.wav", "./x.wav"},
        {PathStyle::kPosix, "/a/B/plug.so", "/a/b/x.wav", "../b/x.wav"},
        {PathStyle::kPosix, "plug.so", "/a/x.wav", nullptr},
        {PathStyle::kWindows, "C:\\VstPlugins\\Vornix VSTi.dll", "C:\\VstPlugins\\Loops\\a.wav",
         ".\\Loops\\a.wav"},
        {PathStyle::kWindows, "C:\\VstPlugins\\Vornix VSTi.dll", "c:/vstplugins/a.wav", ".\\a.wav"},
        {PathStyle::kWindows, "C:\\Program Files\\VST\\v.dll", "C:\\Music\\a.wav", "..\\..\\Music\\a.wav"},
        {PathStyle::kWindows, "C:\\VstPlugins\\v.dll", "D:\\Loops\\a.wav", nullptr},
        {PathStyle::kWindows, "\\\\srv\\share\\v.dll", "\\\\SRV\\Share\\l\\a.wav", ".\\l\\a.wav"},
        {PathStyle::kWindows, "\\\\srv\\share\\v.dll", "\\\\srv\\other\\a.wav", nullptr},
        {PathStyle::kWindows, "C:\\v.dll", "\\\\srv\\share\\a.wav", nullptr},
        {PathStyle::kWindows, "C:\\v.dll", "a.wav", nullptr},
    };
    for (const Case& c : cases) {
        const auto r = vx::sys::relativePath(c.from, c.to, c.style);
        if (c.relative == nullptr) {
            EXPECT_FALSE(r.has_value()) << c.from << " -> " << c.to;
        } else {
            // ASSERT leaves the test here, so an empty optional is not dereferenced below.
            ASSERT_TRUE(r.has_value()) << c.from << " -> " << c.to;
            EXPECT_EQ(*r, c.relative);
        }
    }
}

// Dots are resolved while combining. Climbing past the root stops there, so /a/b with four steps
// up still gives /x.wav, and a path that has its own root ignores the folder.
TEST(Paths, CombiningTheFolderWithAStoredPathGivesTheLoopBack) {
    struct Case {
        PathStyle style;
        const char* folder;
        const char* path;
        const char* combined;
    };
    const Case cases[] = {
        {PathStyle::kPosix, "/a/b", "./loop.wav", "/a/b/loop.wav"},
        {PathStyle::kPosix, "/a/b", "../../x.wav", "/x.wav"},
        {PathStyle::kPosix, "/a/b", "../../../../x.wav", "/x.wav"},
        {PathStyle::kPosix, "/a/b", "/abs/x.wav", "/abs/x.wav"},
        {PathStyle::kWindows, "C:\\VstPlugins", ".\\Loops\\a.wav", "C:\\VstPlugins\\Loops\\a.wav"},
        {PathStyle::kWindows, "C:\\Program Files\\VST", "..\\..\\Music\\a.wav", "C:\\Music\\a.wav"},
        {PathStyle::kWindows, "C:\\VstPlugins", "D:\\Loops\\a.wav", "D:\\Loops\\a.wav"},
        {PathStyle::kWindows, "\\\\srv\\share", ".\\l\\a.wav", "\\\\srv\\share\\l\\a.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::sys::combinePath(c.folder, c.path, c.style), c.combined) << c.path;
}

TEST(Paths, FolderAndFileNameParts) {
    EXPECT_EQ(vx::sys::removeFileSpec("/a/b/plug.so", PathStyle::kPosix), "/a/b");
    // A file directly under the root keeps the separator, since an empty string would not name the
    // root folder.
    EXPECT_EQ(vx::sys::removeFileSpec("/plug.so", PathStyle::kPosix), "/");
    EXPECT_EQ(vx::sys::removeFileSpec("C:\\VST\\v.dll", PathStyle::kWindows), "C:\\VST");
    EXPECT_EQ(vx::sys::removeFileSpec("C:\\v.dll", PathStyle::kWindows), "C:\\");
    EXPECT_EQ(vx::sys::fileNamePart("/a/b/loop.wav", PathStyle::kPosix), "loop.wav");
    EXPECT_EQ(vx::sys::fileNamePart("a\\b/loop.wav", PathStyle::kWindows), "loop.wav");
    // A backslash is an ordinary character in a POSIX name, so nothing is split off.
    EXPECT_EQ(vx::sys::fileNamePart("a\\loop.wav", PathStyle::kPosix), "a\\loop.wav");
    EXPECT_EQ(vx::sys::fileNamePart("C:loop.wav", PathStyle::kWindows), "loop.wav");
    EXPECT_EQ(vx::sys::fileNamePart("/a/b/", PathStyle::kPosix), "");
    // Names travel as UTF-8 bytes untouched.
    const std::string utf8Name = "Schl\xC3\xA4ge.wav";
    EXPECT_EQ(vx::sys::fileNamePart("/x/" + utf8Name, PathStyle::kPosix), utf8Name);
    const auto r = vx::sys::relativePath("/m/plug.so", "/m/\xE9\x9F\xB3/" + utf8Name, PathStyle::kPosix);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "./\xE9\x9F\xB3/" + utf8Name);
}

} // namespace
