// The INI reader and writer on its own.
#include "options/ini_file.h"

#include <gtest/gtest.h>

namespace {

// Parses short INI texts held in memory, then reads, changes or removes keys and compares the
// answers or the whole text. Lookups return an optional, so a missing key or an unusable number
// differs from a zero. Edits leave comments and unrelated lines where they were.
TEST(IniFile, FindsKeysWithoutRegardToCaseAndSpacing) {
    CIniFile ini;
    ini.parse("; comment\r\n[Wav Options]\r\n  preview = 0 \r\n[graphics]\nRefresh Rate=7\n");
    EXPECT_EQ(ini.get("Wav Options", "Preview"), "0");
    EXPECT_EQ(ini.getInteger("Graphics", "Refresh Rate"), 7);
    EXPECT_FALSE(ini.get("Graphics", "Preview"));
}

struct IntegerCase {
    const char* value;
    std::optional<long long> expected;
};

TEST(IniFile, IntegersStopAtTheFirstNonDigit) {
    // Digits before other text count, so 12abc is 12, while a number too large for long long gives
    // no value instead of a clamped one.
    const IntegerCase cases[] = {{"15", 15},
                                 {"-3", -3},
                                 {"+4", 4},
                                 {"12abc", 12},
                                 {"abc", std::nullopt},
                                 {"", std::nullopt},
                                 {"-", std::nullopt},
                                 {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) {
        CIniFile ini;
        ini.parse(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(ini.getInteger("S", "K"), c.expected) << c.value;
    }
}

TEST(IniFile, SetReplacesInPlaceAndAddsMissingSectionsAtTheEnd) {
    CIniFile ini;
    ini.parse("[A]\r\nx=1\r\n; keep me\r\n[B]\r\ny=2\r\n");
    ini.set("A", "X", "5");
    ini.set("A", "z", "6");
    ini.set("C", "w", "7");
    // The replaced line takes the caller's spelling X, and z goes in after the comment but before
    // [B].
    EXPECT_EQ(ini.text(), "[A]\r\nX=5\r\n; keep me\r\nz=6\r\n[B]\r\ny=2\r\n[C]\r\nw=7\r\n");
}

TEST(IniFile, RemoveDropsOnlyThatKeyOfThatSection) {
    CIniFile ini;
    ini.parse("[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n");
    ini.remove("a", "X");
    ini.remove("A", "missing");
    EXPECT_EQ(ini.text(), "[A]\r\ny=2\r\n[B]\r\nx=3\r\n");
}

} // namespace
