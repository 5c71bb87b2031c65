// The editor as the options dialog's window: the size fields resize it
// through the host, and it is the dialog's window only while open.
#include "editor_harness.h"

#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

using vxtest::CEditorHarness;

TEST(EditorOptions, TheEditorIsTheDialogsWindowOnlyWhileOpen) {
    CEditorHarness h;
    COptionsDialog& d = h.engine().optionsDialog;
    EXPECT_EQ(d.resizer, nullptr);
    h.openPanel();
    EXPECT_EQ(d.resizer, &h.editor());
    EXPECT_EQ(d.ownerWindow, nullptr) << "a headless frame has no system window";
    h.close();
    EXPECT_EQ(d.resizer, nullptr);
}

TEST(EditorOptions, SizeFieldsAskTheHostAndResizeTheSurfaceAndFrame) {
    struct Case {
        const char* text;
        bool width;
        int w, h;
    };
    const Case cases[] = {
        {"1000", true, 784, 546},
        {"150", true, 200, 546},
        {"300", false, 200, 300},
        {"9999", false, 200, 546},
    };
    CEditorHarness h;
    h.openPanel();
    COptionsDialog& d = h.engine().optionsDialog;
    d.begin();
    EXPECT_EQ(d.widthText, "784");
    for (const Case& c : cases) {
        vxtest::sizeRequests.clear();
        if (c.width)
            d.setWidthText(c.text);
        else
            d.setHeightText(c.text);
        ASSERT_EQ(vxtest::sizeRequests.size(), 1u) << c.text;
        EXPECT_EQ(vxtest::sizeRequests[0], std::make_pair(c.w, c.h)) << c.text;
        EXPECT_EQ(h.editor().currentWidth(), c.w) << c.text;
        EXPECT_EQ(h.editor().currentHeight(), c.h) << c.text;
        EXPECT_EQ(h.editor().surfaceView()->rect().width(), c.w);
        EXPECT_EQ(h.editor().nativeFrame()->root().frame().width(), c.w);
        EXPECT_EQ(h.editor().nativeFrame()->root().frame().height(), c.h);
    }
    h.run(100); // repaints at the new size without trouble
    d.begin();
    EXPECT_EQ(d.widthText, "200");
    EXPECT_EQ(d.heightText, "546");
}

} // namespace
