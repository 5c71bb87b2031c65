// Which archive names may be written below the chosen folder.
#include "installer/entry_path.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryPath, KeepsNamesThatStayInsideAndRefusesTheRest) {
    struct Case {
        std::string_view name;
        const char* expected; // nullptr: never written
    };
    // A ".." may only take back folders the name itself has entered. "a/../b.txt" goes down one
    // and up one and stays inside, while "a/b/../../../x" goes down two and up three and is
    // refused. Dots count only as a whole component, so "..file" is an ordinary name. The explicit
    // length in the last case keeps the zero byte, where a plain literal would end at "a".
    const Case cases[] = {
        {"Quillon/Vornix VSTi.dll", "Quillon/Vornix VSTi.dll"},
        {"Quillon/Vornix Docs/", "Quillon/Vornix Docs"},
        {"Quillon\\Vornix Docs\\vx_instructions.htm", "Quillon/Vornix Docs/vx_instructions.htm"},
        {"./a//b/./c.txt", "a/b/c.txt"},
        {"a/../b.txt", "b.txt"},
        {"..file", "..file"},
        {"a/..b/c", "a/..b/c"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"\\Windows\\evil.dll", nullptr},
        {"C:/Windows/evil.dll", nullptr},
        {"c:evil.dll", nullptr},
        {"../evil.dll", nullptr},
        {"..\\evil.dll", nullptr},
        {"a/../../evil.dll", nullptr},
        {"Quillon/../../evil.dll", nullptr},
        {"a/b/../../../x", nullptr},
        {"..", nullptr},
        {std::string_view("a\0b", 3), nullptr},
    };
    for (const Case& c : cases) {
        std::optional<std::string> got = safeEntryPath(c.name);
        if (c.expected) {
            // ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(got.has_value()) << c.name;
            EXPECT_EQ(*got, c.expected) << c.name;
        } else {
            EXPECT_FALSE(got.has_value()) << c.name << " -> " << got.value_or("");
        }
    }
}

// Either kind of slash at the end of the folder counts as the separator, and an empty second part
// adds none.
TEST(EntryPath, JoinsWithOneSeparator) {
    EXPECT_EQ(joinPath("C:\\VST", "Quillon/a.dll"), "C:\\VST/Quillon/a.dll");
    EXPECT_EQ(joinPath("C:\\VST\\", "Quillon/a.dll"), "C:\\VST\\Quillon/a.dll");
    EXPECT_EQ(joinPath("/tmp/vst/", "a"), "/tmp/vst/a");
    EXPECT_EQ(joinPath("C:\\VST", ""), "C:\\VST");
}

} // namespace
