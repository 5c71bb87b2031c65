/*
 * Loads shared libraries from disk to check how CPluginLibrary finds an entry point and what it
 * reports when it cannot.
 */
#include "host/file_io.h"
#include "host/host_error.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "tests/host/fake_plugin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty result means that the library loaded, and no expected message can be found in it.
std::string loadError(const std::string& path) {
    try {
        CPluginLibrary library(path);
    } catch (const CHostError& e) {
        return e.what();
    }
    return "";
}

TEST(PluginLibrary, FallsBackToTheOlderEntryNameMain) {
    FakePlugin::reset();
    CPluginLibrary library(VX_MAIN_ONLY_LIBRARY);
    EXPECT_STREQ(library.entryName(), "main");
    CHostState host;
    // Declared after the library and so destroyed before it: closing the plug-in runs code that
    // unloading would take away.
    CPluginInstance plugin(library, host);
    EXPECT_EQ(plugin.effect().uniqueID, vst2::fourCC('F', 'a', 'k', 'e'));
}

TEST(PluginLibrary, FilesThatAreNoPluginLibraryAreRefusedWithAReason) {
    const std::string text = ::testing::TempDir() + "not_a_library.so";
    file_io::writeFile(text, {'h', 'e', 'l', 'l', 'o', '\n'});
    struct Case {
        std::string path;
        const char* message;
    };
    // The first two files fail in the loader itself. The third loads, so its refusal has to come
    // from the search for an entry point.
    const Case cases[] = {
        {::testing::TempDir() + "missing_library.so", "cannot load"},
        {text, "cannot load"},
        {VX_NO_ENTRY_LIBRARY, "exports no VST 2 entry point"},
    };
    for (const Case& c : cases) {
        const std::string error = loadError(c.path);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

} // namespace
