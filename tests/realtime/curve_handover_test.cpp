// A pattern recall reaching the post-filter curve on the audio thread while
// the user-interface side holds its list: the audio thread does not wait,
// and the curve ends up as the last recall left it all the same.
#include "controls/roles/audio_thread.h"
#include "modules/post_filter_curve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

CCurveSnapshot* curveOf(std::vector<CCurvePoint> points, float scale) {
    auto* s = new CCurveSnapshot;
    s->points.assign(points.begin(), points.end());
    s->scale = scale;
    return s;
}

TEST(CurveHandOver, RecallsOnTheAudioThreadLandWhileTheListIsBusy) {
    CRandom random;
    CPostFilterCurve curve(&random);
    const std::vector<CCurvePoint> a = {{0.1f, 0.0f, 0, 0}, {0.9f, 0.5f, 0, 0}, {0.2f, 1.0f, 0, 0}};
    const std::vector<CCurvePoint> b = {{0.7f, 0.0f, 0, 0}, {0.3f, 1.0f, 0, 0}};
    for (const bool morph : {false, true}) {
        curve.morphEnabled = morph;
        curve.morphSteps = 3;
        std::atomic<bool> done{false};
        // The editor's drawing reads the list as fast as it can.
        std::thread ui([&] {
            while (!done.load()) (void)curve.points();
        });
        std::thread audio([&] {
            CAudioThread::mark();
            for (int i = 0; i < 2000; ++i) {
                CSnapshot* old = curve.capture();
                curve.apply(i % 2 ? curveOf(a, 0.5f) : curveOf(b, 1.5f));
                curve.release(old);
                for (int tick = 0; tick < 4; ++tick) {
                    curve.input(CPostFilterCurve::kEvaluate, 0.5f);
                    curve.morphStep();
                }
            }
        });
        audio.join();
        done.store(true);
        ui.join();
        // The last recall was a; whatever was handed over is taken up by the
        // next holder of the list.
        curve.morphEnd();
        const std::vector<CCurvePoint> now = curve.points();
        ASSERT_EQ(now.size(), a.size()) << morph;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(now[i].x, a[i].x) << morph;
            EXPECT_EQ(now[i].y, a[i].y) << morph;
        }
        EXPECT_EQ(curve.scale(), 0.5f) << morph;
    }
}

} // namespace
