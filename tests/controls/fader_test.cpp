// Faders: grabbing the thumb, the drag arithmetic, no clamping, morphing.
#include "controls/fader.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

namespace {

// Owner and sink are declared before the fader, so they outlive it. Sends arrive at the sink under
// number 2 and reports at the owner under parameter 47.
struct FaderRig {
    CFakeOwner owner;
    CSink sink;
    CFader fader;
    explicit FaderRig(float def = 0.5f, int style = CFader::kLargeThumb) {
        fader.initialise(151, 54, 110, def, style, &sink, 2, &owner, 47);
    }
};

TEST(Fader, GeometryComesFromTheThumbAndTheTravel) {
    FaderRig rig;
    EXPECT_EQ(rig.fader.width(), 16);
    EXPECT_EQ(rig.fader.height(), 110 + 26);
    // At 0.5 the thumb's top lies halfway down the 110 pixels of travel; the height adds the
    // thumb's own 26.
    EXPECT_EQ(rig.fader.thumbTop(), 55);
    EXPECT_EQ(rig.sink.received.size(), 1u);
    FaderRig small(0.5f, CFader::kSmallThumb);
    EXPECT_EQ(small.fader.width(), 12);
    EXPECT_EQ(small.fader.height(), 128);
}

TEST(Fader, ClicksOnTheTrackBesideTheThumbDoNothing) {
    FaderRig rig;
    // The thumb covers rows t to t + 25, so t - 1 and t + 26 are the nearest misses on either
    // side.
    const int t = rig.fader.thumbTop();
    rig.fader.leftButtonDown(5, t - 1);
    EXPECT_FALSE(rig.fader.isDragging());
    rig.fader.leftButtonDown(5, t + 26);
    EXPECT_FALSE(rig.fader.isDragging());
    rig.fader.mouseMove(5, 0);
    EXPECT_EQ(rig.fader.get(), 0.5f);
    rig.fader.leftButtonDown(5, t);
    EXPECT_TRUE(rig.fader.isDragging());
}

TEST(Fader, DraggingToTheEndsGivesExactlyOneAndZero) {
    FaderRig rig;
    rig.fader.leftButtonDown(8, 60);
    // Pressed at 60 with the thumb's top at 55, the drag keeps an offset of 5. A later y of 49
    // therefore puts the top at 44.
    EXPECT_EQ(rig.fader.grabOffset(), 5);
    rig.fader.mouseMove(8, -400);
    EXPECT_EQ(rig.fader.get(), 1.0f);
    rig.fader.mouseMove(8, 500);
    EXPECT_EQ(rig.fader.get(), 0.0f);
    // 11 pixels above the grab point: (110 - 44) / 110.
    rig.fader.mouseMove(8, 49);
    EXPECT_FLOAT_EQ(rig.fader.get(), 66.0f / 110.0f);
    EXPECT_EQ(rig.owner.reports.size(), 3u);
    EXPECT_EQ(rig.owner.reports[0], (std::pair<std::int32_t, float>{47, 1.0f}));
    rig.fader.leftButtonUp();
    // Back to the default: reported as the drag was.
    rig.fader.doubleClick();
    EXPECT_EQ(rig.fader.get(), 0.5f);
    ASSERT_EQ(rig.owner.reports.size(), 4u);
    EXPECT_EQ(rig.owner.reports[3], (std::pair<std::int32_t, float>{47, 0.5f}));
}

TEST(Fader, NeitherSetNorARecordClamps) {
    FaderRig rig;
    rig.fader.set(1.5f);
    EXPECT_EQ(rig.fader.get(), 1.5f);
    std::uint8_t bytes[8];
    CRecordWriter w(bytes, sizeof bytes);
    w.f32(-0.25f);
    w.i32(-1);
    CRecordReader r(bytes, sizeof bytes);
    rig.fader.readRecord(r);
    EXPECT_EQ(rig.fader.get(), -0.25f);
    // The sink receives the unclamped value too, and the controller of -1 adds no link to the map.
    EXPECT_EQ(rig.sink.received.back().second, -0.25f);
    EXPECT_EQ(rig.owner.map.linkCount(), 0);
}

TEST(Fader, AnUnknownThumbStyleHasNothingToGrab) {
    FaderRig rig(0.5f, 2);
    EXPECT_FALSE(rig.fader.hasThumb());
    // The press lands where a thumb's top row would be, so the missing thumb is what prevents the
    // drag.
    rig.fader.leftButtonDown(0, rig.fader.thumbTop());
    EXPECT_FALSE(rig.fader.isDragging());
}

TEST(Fader, MorphStepsClampAndTheEndLandsOnTheTarget) {
    FaderRig rig(0.9f);
    rig.fader.morphSteps = 4;
    // The old snapshot is fetched before apply puts another in its place, and released afterwards.
    CSnapshot* old = rig.fader.capture();
    rig.fader.apply(new CControlSnapshot(0.1f));
    rig.fader.release(old);
    // Four steps of -0.2 lead from 0.9 to 0.1 with rounding left over, hence the tolerance;
    // morphEnd then gives exactly the target.
    for (int i = 0; i < 4; ++i) rig.fader.morphStep();
    EXPECT_NEAR(rig.fader.get(), 0.1f, 1e-6f);
    rig.fader.morphEnd();
    EXPECT_EQ(rig.fader.get(), 0.1f);
}

} // namespace
