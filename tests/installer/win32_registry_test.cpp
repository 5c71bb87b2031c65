// The hosts' registry records as the installer reads them on Windows.
#include "installer/win32/win32_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Lies under the current user, so no administrator rights are needed, and apart from the hosts'
// own keys.
const wchar_t* kKey = L"Software\\Vornix Installer Tests";

struct RegistryFixture : ::testing::Test {
    HKEY key = nullptr;
    // The body of a test does not run if the key cannot be made.
    void SetUp() override {
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
    }
    // RegDeleteKeyW refuses a key that has subkeys, so the tests may add values here but no keys.
    void TearDown() override {
        RegCloseKey(key);
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    }
    // The size is in bytes. "C:\VST" takes 14 with its terminator and 12 without, which lets a
    // test store text that is not terminated.
    void setText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ, bool terminated = true) {
        DWORD bytes = DWORD((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
        RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    }
    std::optional<std::string> read(const char* value,
                                    const char* subKey = "Software\\Vornix Installer Tests") {
        CWin32Registry registry;
        return registry.readText(RegistryRoot::kCurrentUser, subKey, value);
    }
};

// U+00FC has to arrive as the two bytes C3 BC. REG_EXPAND_SZ counts as text just like REG_SZ.
TEST_F(RegistryFixture, ReadsStringValuesAsUtf8) {
    setText(L"VST Plugins", L"C:\\Program Files\\M\u00fcsik\\VST");
    setText(L"0", L"D:\\Synths", REG_EXPAND_SZ);
    EXPECT_EQ(read("VST Plugins"), std::optional<std::string>("C:\\Program Files\\M\xc3\xbcsik\\VST"));
    EXPECT_EQ(read("0"), std::optional<std::string>("D:\\Synths"));
}

// Most host records name their key with a trailing backslash, so it must not prevent opening.
TEST_F(RegistryFixture, ASubKeyWithATrailingBackslashOpens) {
    setText(L"VST Plugins", L"C:\\VST");
    EXPECT_EQ(read("VST Plugins", "Software\\Vornix Installer Tests\\"),
              std::optional<std::string>("C:\\VST"));
}

// An existing but empty value is not the same as a missing one; the installer's list shows it as
// an empty entry.
TEST_F(RegistryFixture, AnEmptyFolderIsPassedOn) {
    setText(L"Path", L"");
    EXPECT_EQ(read("Path"), std::optional<std::string>(""));
}

TEST_F(RegistryFixture, ATextWithoutTerminatorEndsAtItsLength) {
    setText(L"Path", L"C:\\VST", REG_SZ, false);
    EXPECT_EQ(read("Path"), std::optional<std::string>("C:\\VST"));
}

TEST_F(RegistryFixture, MissingKeysValuesAndNonTextGiveNothing) {
    DWORD number = 7;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    // With MAX_PATH at 260 this makes 280 characters: a text too long for a path gives nothing
    // instead of a cut-off folder.
    setText(L"Long", std::wstring(MAX_PATH + 20, L'x'));
    EXPECT_FALSE(read("Missing").has_value());
    EXPECT_FALSE(read("Number").has_value());
    EXPECT_FALSE(read("Long").has_value());
    EXPECT_FALSE(read("VST Plugins", "Software\\Vornix Installer Tests\\Nowhere").has_value());
}

} // namespace
