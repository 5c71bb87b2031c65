// The editor's drawing cost per frame: a full repaint of the panel with
// every control, and a flush that repaints ten controls. At 15 refreshes a
// second, 1 % of a core is 0.67 ms a frame.
#include "engine/engine.h"
#include "tests/editor/editor_harness.h"

#include <benchmark/benchmark.h>

namespace {

using vxtest::CEditorHarness;

// An open panel past the splash, everything painted once.
struct OpenPanel {
    OpenPanel() {
        h.openPanel();
        h.run(200);
    }
    CEditorHarness h;
};

void BM_FullPanelRepaint(benchmark::State& state) {
    OpenPanel p;
    vx::gui::CView& frame = *p.h.editor().nativeFrame()->root().top();
    for (auto _ : state) {
        frame.invalidate(true);
        p.h.editor().paintNow();
    }
    state.counters["controls"] = double(p.h.editor().panelWindows().count());
}
BENCHMARK(BM_FullPanelRepaint)->Unit(benchmark::kMicrosecond);

void BM_FlushOfTenControls(benchmark::State& state) {
    OpenPanel p;
    CEngineControls& c = p.h.engine().controls;
    CKnob* knobs[10] = {&c.synthDecayKnob,   &c.synthGlideKnob,   &c.synthDetuneKnob, &c.synthMixKnob,
                        &c.envRangeKnob,     &c.envOffsetKnob,    &c.envSustainKnob,  &c.lfoSpeedKnob,
                        &c.flangerDepthKnob, &c.delayFeedbackKnob};
    float v = 0.0f;
    for (auto _ : state) {
        v = v > 0.9f ? 0.0f : v + 0.05f;
        for (CKnob* k : knobs) k->set(v);
        // Past the refresh interval: the idle flushes the queue and paints.
        p.h.idle(100);
    }
}
BENCHMARK(BM_FlushOfTenControls)->Unit(benchmark::kMicrosecond);

} // namespace
