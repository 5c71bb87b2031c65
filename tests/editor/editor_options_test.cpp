// The editor as the options dialog's window: the size fields resize it
// through the host, and it is the dialog's window only while open.
#include "editor_harness.h"

#include "engine/engine.h"
#include "platform/sys/modal.h"

#include <gtest/gtest.h>

namespace {

using vxtest::CEditorHarness;

// Checks the options dialog against an open editor: which window it resizes, what typed sizes come
// out as, and what closing does while a modal dialog is up. Typed sizes travel from the dialog
// through the editor to the harness's host callback, whose shared list the test reads. The class
// here has empty bodies, so a dialog shown through it stays open until something cancels it.
class CRecordingHost : public CDialogHost {
public:
    void showOptions(COptionsDialog&) override {}
    void showFileDialog(const vx::sys::FileDialogRequest&, FileDialogDone) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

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
    // The cases build on each other, since each starts from the size the one before left. 1000 is
    // cut to 784, 150 is raised to 200, and the height cases keep that 200 while 9999 comes down
    // to 546.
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
        // The list is shared by all tests in the process, so it is emptied for the count of one to
        // mean this case alone.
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
    // Starting again refills the fields from the editor's real size, so the height reads 546 and
    // not the 9999 typed last.
    d.begin();
    EXPECT_EQ(d.widthText, "200");
    EXPECT_EQ(d.heightText, "546");
}

TEST(EditorOptions, ClosedUnderAModalDialogTheTreeGoesOnceTheDialogHasReturned) {
    CEditorHarness h;
    h.openPanel();
    COptionsDialog& d = h.engine().optionsDialog;
    int dismissed = 0;
    {
        // A press in the tree opened a system dialog; its handlers wait below it.
        vx::sys::CModalScope modal;
        d.dismiss = [&] {
            ++dismissed;
            d.cancel();
        };
        // Stand in for a system dialog that is up.
        CRecordingHost host;
        // The recording host dies with this block, so the engine's own layer goes back in as soon
        // as the dialog is open.
        CDialogHost* const layer = h.engine().dialogHost;
        h.engine().dialogHost = &host;
        notify(&d, COptionsDialog::kOpen, 1.0f);
        h.engine().dialogHost = layer;
        ASSERT_TRUE(d.isOpen());
        h.close();
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(d.isOpen());
        EXPECT_EQ(d.resizer, nullptr);
        EXPECT_NE(h.editor().nativeFrame(), nullptr) << "the windows wait for the dialog to return";
        EXPECT_TRUE(h.engine().controls.optionsButton.windowOpen());
        EXPECT_FALSE(h.open()) << "no second tree while the first still stands";
        h.idle(20);
        EXPECT_NE(h.editor().nativeFrame(), nullptr);
    }
    // The handler refers to a counter that is destroyed before the harness is, so it must not
    // outlive this point.
    d.dismiss = nullptr;
    // The first idle call outside the modal scope does the teardown that close() left waiting;
    // only then can the editor open again.
    h.idle(20);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
    EXPECT_FALSE(h.engine().controls.optionsButton.windowOpen());
    h.openPanel();
    EXPECT_NE(h.editor().nativeFrame(), nullptr);
    EXPECT_EQ(d.resizer, &h.editor());
}

} // namespace
