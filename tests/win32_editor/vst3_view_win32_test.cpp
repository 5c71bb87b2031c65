// The VST 3 view in a real HWND: no host calls an idle there, so the frame's
// own window timer runs the editor's idle while the host's message loop
// turns, and lets go of it when the view is removed.
#include "editor/editor.h"
#include "formats/vst3/vst3_plugin.h"
#include "formats/vst3/vst3_view.h"
#include "tests/win32_editor/win32_test_host.h"

#include <gtest/gtest.h>

using namespace vst3;

TEST(Vst3Win32View, TheFramesTimerRunsTheEditorInTheHostsWindow) {
    vxtest::CHostWindow host;
    ASSERT_NE(host.window, nullptr);
    auto* plugin = new CVst3Plugin();
    ASSERT_EQ(plugin->initialize(nullptr), kResultOk);
    IPlugView* view = plugin->createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->attached(host.window, "HWND"), kResultOk);
    ASSERT_NE(host.editorWindow(), nullptr);
    CEditor& editor = plugin->instrument().editor();
    ASSERT_NE(editor.nativeFrame(), nullptr);
    EXPECT_TRUE(bool(editor.nativeFrame()->hostIdle)) << "the frame's tick calls the editor's idle";
    const std::uint32_t start = vx::sys::timeMs();
    while (vx::sys::timeMs() - start < 300) {
        vxtest::pumpMessages();
        Sleep(5);
    }
    EXPECT_NE(host.editorWindow(), nullptr);
    EXPECT_EQ(view->removed(), kResultOk);
    vxtest::pumpMessages();
    EXPECT_EQ(host.editorWindow(), nullptr);
    view->release();
    plugin->terminate();
    plugin->release();
}
