// The post-filter curve model: evaluation, editing, randomize, morphing,
// its record, and evaluation alongside edits from another thread.
#include "modules/post_filter_curve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Drives a breakpoint curve that maps a position from 0 to 1 to a control value. CurveFixture
// joins the curve to a random source with a fixed seed, declared first so that it exists when the
// curve takes its address; at() sends a position to kEvaluate and then reads the result with
// get(). The tests edit points by index, press buttons through input(), and swap whole curves with
// capture(), apply() and release(), in that order. Records go through a writer and readers over a
// byte buffer, and the last test edits from one thread while another evaluates.
struct CurveFixture {
    CurveFixture() : curve(&random) { random.seed(7); }
    float at(float p) {
        curve.input(CPostFilterCurve::kEvaluate, p);
        return curve.get();
    }
    CRandom random;
    CPostFilterCurve curve;
};

TEST(PostFilterCurveEvaluate, InterpolatesBetweenNeighbours) {
    CurveFixture f;
    f.curve.insertPoint(0.5f, 1.0f);
    f.curve.insertPoint(0.75f, 0.0f);
    struct Case {
        float p, v;
    };
    // A fresh curve is flat at 0.5 with a point at each end. Between points the value is linear:
    // 0.25 lies halfway from 0.5 to 1, giving 0.75, and 0.875 halfway from 0 to 0.5, giving 0.25.
    const Case cases[] = {{0.0f, 0.5f},   {0.25f, 0.75f},  {0.5f, 1.0f},
                          {0.625f, 0.5f}, {0.875f, 0.25f}, {1.0f, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(f.at(c.p), c.v, 1e-6f) << c.p;
}

TEST(PostFilterCurveEvaluate, OutputIsClampedToTheUnitRange) {
    CurveFixture f;
    f.curve.insertPoint(0.5f, -0.4f);
    EXPECT_EQ(f.at(0.5f), 0.0f);
    // Index 1 is the point just inserted, as the first end holds index 0. Reading at exactly 0.5
    // gives that point's own height, with no share from its neighbours.
    f.curve.movePoint(1, 0.5f, 1.7f);
    EXPECT_EQ(f.at(0.5f), 1.0f);
}

TEST(PostFilterCurveEdit, NewPointsLandBetweenTheEnds) {
    CurveFixture f;
    struct Case {
        float x, stored;
    };
    // Positions of new points are held within 0.001 to 0.999, so an insert cannot displace an end:
    // 1.5 is stored as 0.999 and -0.2 as 0.001.
    const Case cases[] = {{1.0f, 0.999f}, {1.5f, 0.999f}, {-0.2f, 0.001f}, {0.3f, 0.3f}};
    for (const Case& c : cases) {
        CurveFixture g;
        const int at = g.curve.insertPoint(c.x, 0.2f);
        EXPECT_EQ(at, 1);
        EXPECT_EQ(g.curve.selected(), 1);
        const auto pts = g.curve.points();
        ASSERT_EQ(pts.size(), 3u);
        EXPECT_EQ(pts[1].x, c.stored);
        EXPECT_EQ(pts.back().x, 1.0f);
    }
}

TEST(PostFilterCurveEdit, PointsStaySortedAndEqualPositionsGoAfter) {
    CurveFixture f;
    f.curve.insertPoint(0.6f, 0.1f);
    f.curve.insertPoint(0.2f, 0.2f);
    // This point goes behind the earlier one at 0.6, so the positions read 0, 0.2, 0.6, 0.6, 1 and
    // the heights 0.1 and 0.3 keep their order of insertion.
    f.curve.insertPoint(0.6f, 0.3f);
    const auto pts = f.curve.points();
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[1].x, 0.2f);
    EXPECT_EQ(pts[2].y, 0.1f);
    EXPECT_EQ(pts[3].y, 0.3f);
}

TEST(PostFilterCurveEdit, DeleteSparesTheEndsAndSelectsThePredecessor) {
    CurveFixture f;
    f.curve.deleteSelected(); // the first point is selected on a fresh curve
    EXPECT_EQ(f.curve.pointCount(), 2);
    f.curve.insertPoint(0.3f, 0.1f);
    f.curve.insertPoint(0.6f, 0.1f);
    // With four points, index 3 is the last end, so the delete must do nothing.
    f.curve.selectPoint(3);
    f.curve.deleteSelected();
    EXPECT_EQ(f.curve.pointCount(), 4);
    // An index of -1 leaves no point selected, and the delete must then leave the list alone.
    f.curve.selectPoint(-1);
    f.curve.deleteSelected();
    EXPECT_EQ(f.curve.pointCount(), 4);
    f.curve.selectPoint(2);
    f.curve.deleteSelected();
    EXPECT_EQ(f.curve.pointCount(), 3);
    EXPECT_EQ(f.curve.selected(), 1);
}

TEST(PostFilterCurveEdit, DraggedPointMovesPastItsNeighbours) {
    CurveFixture f;
    f.curve.insertPoint(0.2f, 0.1f);
    f.curve.insertPoint(0.4f, 0.2f);
    // The move from 0.2 to 0.9 passes the neighbour at 0.4, so the point is at index 2 afterwards.
    // An index kept across a move may name another point.
    f.curve.movePoint(1, 0.9f, 0.3f);
    const auto pts = f.curve.points();
    EXPECT_EQ(pts[1].x, 0.4f);
    EXPECT_EQ(pts[2].x, 0.9f);
    EXPECT_EQ(pts[2].y, 0.3f);
    // An end takes the new height but keeps its position, so the curve still spans 0 to 1.
    f.curve.movePoint(0, 0.5f, 0.9f);
    EXPECT_EQ(f.curve.points()[0].x, 0.0f);
    EXPECT_EQ(f.curve.points()[0].y, 0.9f);
}

TEST(PostFilterCurveEdit, ListIsBoundedAndStaysUsableWhenFull) {
    CurveFixture f;
    int last = 0;
    // The ends already take two places, so the last 12 of these inserts find the list full and
    // return -1.
    for (int i = 0; i < CPostFilterCurve::kMaxPoints + 10; ++i) last = f.curve.insertPoint(0.5f, 0.5f);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(f.curve.pointCount(), CPostFilterCurve::kMaxPoints);
    // All inner points share position 0.5. Evaluation must not divide by the zero distance between
    // them, since a NaN would fail this comparison.
    EXPECT_EQ(f.at(0.5f), 0.5f);
}

TEST(PostFilterCurveButtons, ScaleAndOffsetStopAtTheirLimits) {
    CurveFixture f;
    // A press changes the scale by 0.02 and the offset by 0.01, so 45 presses reach 0.1 and 50
    // reach -0.5. The remaining presses must have no effect, nor be saved up against the next
    // press upwards.
    for (int i = 0; i < 100; ++i) f.curve.input(CPostFilterCurve::kScaleDown, 1.0f);
    for (int i = 0; i < 100; ++i) f.curve.input(CPostFilterCurve::kOffsetDown, 1.0f);
    EXPECT_EQ(f.curve.scale(), 0.1f);
    EXPECT_EQ(f.curve.offset(), -0.5f);
    f.curve.input(CPostFilterCurve::kScaleUp, 1.0f);
    EXPECT_NEAR(f.curve.scale(), 0.12f, 1e-6f);
}

TEST(PostFilterCurveRandomize, KeepsTheEndsAndAddsTwoToEighteenPoints) {
    CurveFixture f;
    for (int round = 0; round < 50; ++round) {
        f.curve.input(CPostFilterCurve::kRandomize, 1.0f);
        const auto pts = f.curve.points();
        ASSERT_GE(pts.size(), 4u);
        ASSERT_LE(pts.size(), 20u);
        EXPECT_EQ(pts.front().y, 0.5f);
        EXPECT_EQ(pts.back().y, 0.5f);
        EXPECT_EQ(pts.front().x, 0.0f);
        EXPECT_EQ(pts.back().x, 1.0f);
        for (std::size_t i = 1; i < pts.size(); ++i) ASSERT_LE(pts[i - 1].x, pts[i].x);
        EXPECT_EQ(f.curve.scale(), 1.0f);
    }
}

CSnapshot* snapshotOf(std::vector<CCurvePoint> points, float scale, float offset) {
    // The tests pass the new snapshot to apply() and do not free it themselves. A point's braces
    // give height first, then position: {0.8f, 0.25f} is height 0.8 at 0.25.
    auto* s = new CCurveSnapshot;
    s->points.assign(points.begin(), points.end());
    s->scale = scale;
    s->offset = offset;
    return s;
}

TEST(PostFilterCurveMorph, WalksToTheTargetInMorphStepsAndEndsOnIt) {
    CurveFixture f;
    f.curve.insertPoint(0.5f, 0.9f);
    f.curve.morphSteps = 20;
    CSnapshot* old = f.curve.capture();
    f.curve.apply(snapshotOf({{0.2f, 0.0f}, {0.8f, 0.25f}, {0.2f, 1.0f}}, 1.5f, 0.1f));
    f.curve.release(old);
    EXPECT_TRUE(f.curve.morphing());
    // Halfway: the point at 0.25 has gone from 0.7 to 0.75, scale and offset
    // are halfway too.
    for (int i = 0; i < 10; ++i) f.curve.morphStep();
    // The output is offset plus scale times height, here 0.05 + 1.25 * 0.75 = 0.9875, which stays
    // just below the clamp.
    EXPECT_NEAR(f.curve.valueAt(0.25f), 0.05f + 1.25f * 0.75f, 1e-4f);
    for (int i = 0; i < 10; ++i) f.curve.morphStep();
    for (float p : {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 1.0f}) {
        // The target climbs from 0.2 to 0.8 over the first quarter, a slope of 2.4, then falls
        // back to 0.2 with a slope of 0.8. At 0.25 the sum is 0.1 + 1.5 * 0.8 = 1.3, so the clamp
        // matters here.
        const float target =
            std::clamp(0.1f + 1.5f * (p <= 0.25f ? 0.2f + 2.4f * p : 0.8f - 0.8f * (p - 0.25f)), 0.0f, 1.0f);
        EXPECT_NEAR(f.curve.valueAt(p), target, 1e-4f) << p;
    }
    // While morphing, a capture is the target.
    auto* during = dynamic_cast<CCurveSnapshot*>(f.curve.capture());
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(during->points.size(), 3u);
    f.curve.morphEnd();
    EXPECT_FALSE(f.curve.morphing());
    EXPECT_EQ(f.curve.pointCount(), 3);
    EXPECT_EQ(f.curve.scale(), 1.5f);
    EXPECT_EQ(f.curve.offset(), 0.1f);
}

TEST(PostFilterCurveMorph, DisabledMorphAppliesAtOnceAndNoneIsTheResetCurve) {
    CurveFixture f;
    f.curve.morphEnabled = false;
    CSnapshot* old = f.curve.capture();
    f.curve.apply(snapshotOf({{0.1f, 0.0f}, {0.3f, 1.0f}}, 2.0f, -0.1f));
    f.curve.release(old);
    EXPECT_FALSE(f.curve.morphing());
    EXPECT_NEAR(f.curve.valueAt(0.5f), 2.0f * 0.2f - 0.1f, 1e-6f);
    old = f.curve.capture();
    f.curve.apply(nullptr);
    f.curve.release(old);
    EXPECT_EQ(f.curve.pointCount(), 2);
    EXPECT_EQ(f.curve.valueAt(0.3f), 0.5f);
}

TEST(PostFilterCurveMorph, ButtonFinishesARunningMorphFirst) {
    CurveFixture f;
    f.curve.morphSteps = 40;
    CSnapshot* old = f.curve.capture();
    f.curve.apply(snapshotOf({{0.0f, 0.0f}, {0.0f, 1.0f}}, 1.0f, 0.0f));
    f.curve.release(old);
    f.curve.morphStep();
    // The press must act on the finished target, which is flat at zero, so one offset step gives
    // 0.01. After one step of 40 the heights alone would still be near 0.5.
    f.curve.input(CPostFilterCurve::kOffsetUp, 1.0f);
    EXPECT_FALSE(f.curve.morphing());
    EXPECT_NEAR(f.curve.valueAt(0.5f), 0.01f, 1e-6f);
}

TEST(PostFilterCurveRecord, RoundTripsAndSizesAsEightPerPointPlusTwelve) {
    CurveFixture a, b;
    a.curve.insertPoint(0.25f, 0.75f);
    a.curve.input(CPostFilterCurve::kScaleUp, 1.0f);
    // The count, scale and offset take four bytes each and a point takes eight, so three points
    // need 36.
    EXPECT_EQ(a.curve.recordSize(), 8 * 3 + 12);
    std::vector<std::uint8_t> bytes(std::size_t(a.curve.recordSize()));
    CRecordWriter out(bytes.data(), bytes.size());
    a.curve.writeRecord(out);
    EXPECT_FALSE(out.overflowed());
    // The check has its own reader, so the one given to readRecord() still starts at the first
    // byte.
    CRecordReader check(bytes.data(), bytes.size());
    EXPECT_TRUE(b.curve.checkRecord(check));
    CRecordReader in(bytes.data(), bytes.size());
    b.curve.readRecord(in);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(b.curve.points().size(), 3u);
    EXPECT_EQ(b.curve.points()[1].y, 0.75f);
    EXPECT_NEAR(b.curve.scale(), 1.02f, 1e-6f);
}

TEST(PostFilterCurveRecord, DamagedRecordsAreRefusedOrRepaired) {
    struct Case {
        std::int32_t count;
        bool accepted;
    };
    const Case counts[] = {{1, false}, {-5, false}, {CPostFilterCurve::kMaxPoints + 1, false}, {2, true}};
    for (const Case& c : counts) {
        std::vector<std::uint8_t> bytes(64, 0);
        CRecordWriter out(bytes.data(), bytes.size());
        out.i32(c.count);
        CRecordReader check(bytes.data(), bytes.size());
        CurveFixture f;
        EXPECT_EQ(f.curve.checkRecord(check), c.accepted) << c.count;
    }
    // Points out of order or outside 0..1 and a wild scale come back usable.
    std::vector<std::uint8_t> bytes(8 * 4 + 12);
    CRecordWriter out(bytes.data(), bytes.size());
    out.i32(4);
    const float pts[][2] = {{0.2f, 0.4f}, {0.9f, 7.0f}, {0.1f, 0.3f}, {0.3f, 0.5f}};
    for (const auto& p : pts) {
        out.f32(p[0]);
        out.f32(p[1]);
    }
    out.f32(1e9f);
    out.f32(std::nanf(""));
    CurveFixture f;
    CRecordReader in(bytes.data(), bytes.size());
    f.curve.readRecord(in);
    const auto read = f.curve.points();
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read.front().x, 0.0f);
    EXPECT_EQ(read.back().x, 1.0f);
    EXPECT_LE(read[1].x, read[2].x);
    EXPECT_EQ(f.curve.scale(), CPostFilterCurve::kMaxScale);
    EXPECT_EQ(f.curve.offset(), 0.0f);
    EXPECT_TRUE(std::isfinite(f.at(0.5f)));
    // A record cut short leaves the curve as it was.
    CRecordReader cut(bytes.data(), 20);
    // Twenty bytes hold the count and two of the four announced points, so reading fails at the
    // third. The curve may only be replaced once the whole record has been read.
    f.curve.readRecord(cut);
    EXPECT_TRUE(cut.failed());
    EXPECT_EQ(f.curve.points().size(), 4u);
}

TEST(PostFilterCurveThreads, EvaluationAlongsideEditsAlwaysSeesAWholeCurve) {
    CurveFixture f;
    std::atomic<bool> stop{false};
    std::atomic<int> evaluations{0};
    std::thread editor([&] {
        // The edits start once evaluation runs: a slow thread start must not
        // let them finish unobserved.
        while (evaluations.load() == 0) std::this_thread::yield();
        for (int i = 0; i < 3000; ++i) {
            f.curve.input(CPostFilterCurve::kRandomize, 1.0f);
            f.curve.insertPoint(float(i % 100) / 100.0f, 0.3f);
            f.curve.selectPoint(1);
            f.curve.deleteSelected();
        }
        stop = true;
    });
    bool whole = true;
    while (!stop) {
        const float v = f.at(float(evaluations.load() % 1000) / 1000.0f);
        // A NaN fails both comparisons, so it counts as a broken curve too. The flag belongs to
        // this thread alone and needs no atomic.
        whole = whole && v >= 0.0f && v <= 1.0f;
        f.curve.morphStep();
        evaluations.fetch_add(1);
    }
    editor.join();
    EXPECT_TRUE(whole);
    EXPECT_GT(evaluations.load(), 1);
}

} // namespace
