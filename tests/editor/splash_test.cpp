// The splash belongs to the first editor opening of a process: this suite
// runs alone in its own process so that it is the first.
#include "editor_harness.h"

#include <gtest/gtest.h>

namespace {

using vxtest::CEditorHarness;

TEST(Splash, OnlyTheFirstOpeningInAProcessShowsItThenAsksForTheStoredSize) {
    ASSERT_FALSE(CEditor::processPastSplash());
    vxtest::sizeRequests.clear();
    CEditorHarness first;
    first.engine().displayWidth = 700;
    first.engine().displayHeight = 500;
    ASSERT_TRUE(first.open());
    first.idle();
    ASSERT_NE(first.editor().surfaceView(), nullptr);
    EXPECT_FALSE(first.editor().surfaceView()->showsPanel());
    EXPECT_FALSE(first.engine().controls.synthDecayKnob.windowOpen());
    EXPECT_EQ(first.pixel(3, 3), vx::gui::rgb(0, 28, 59));
    first.run(1960);
    EXPECT_FALSE(first.editor().surfaceView()->showsPanel());
    EXPECT_TRUE(vxtest::sizeRequests.empty());
    first.run(100);
    EXPECT_TRUE(first.editor().surfaceView()->showsPanel());
    EXPECT_TRUE(first.engine().controls.synthDecayKnob.windowOpen());
    ASSERT_EQ(vxtest::sizeRequests.size(), 1u);
    EXPECT_EQ(vxtest::sizeRequests[0], std::make_pair(700, 500));
    EXPECT_EQ(first.parent.frameWidth, 700);
    EXPECT_EQ(first.parent.frameHeight, 500);
    // Smaller than the panel: the surface scrolls it.
    EXPECT_TRUE(first.editor().surfaceView()->horizontalBar());
    EXPECT_TRUE(first.editor().surfaceView()->verticalBar());
    EXPECT_TRUE(CEditor::processPastSplash());

    // Another instance, and the first one reopened, show their controls at once.
    CEditorHarness second;
    second.engine().displayWidth = 700;
    second.engine().displayHeight = 500;
    ASSERT_TRUE(second.open());
    second.idle();
    EXPECT_TRUE(second.editor().surfaceView()->showsPanel());
    EXPECT_TRUE(second.engine().controls.synthDecayKnob.windowOpen());
    EXPECT_EQ(second.parent.frameWidth, 784);
    first.close();
    ASSERT_TRUE(first.open());
    first.idle();
    EXPECT_TRUE(first.editor().surfaceView()->showsPanel());
    EXPECT_EQ(vxtest::sizeRequests.size(), 1u);
}

} // namespace
