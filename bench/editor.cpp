// The editor's drawing cost per frame: a full repaint of the panel with
// every control, and a flush that repaints ten controls. At 15 refreshes a
// second, 1 % of a core is 0.67 ms a frame.
#include "engine/engine.h"
#include "tests/editor/editor_harness.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

namespace {

// A playing loop: the meter, the beat lamps, the waveform cursor and the
// sequencer's playhead all move. Per iteration, 1/15 s of audio (not
// timed) and one refresh of the editor (timed): what the editor costs at
// the default rate.
void BM_RefreshWhilePlaying(benchmark::State& state) {
    OpenPanel p;
    CEngine& engine = p.h.engine();
    engine.syncToHost.store(false);
    engine.applySyncMode(false);
    const std::string loop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
    if (!engine.loops.bank.currentSlot()->loadLoop(loop, "demo_loop.wav")) {
        state.SkipWithError("demo loop missing");
        return;
    }
    notify(&engine.loops.bank, CSlotBank::kPlayStop, 1.0f);
    p.h.plugin->setSampleRate(44100.0f);
    p.h.plugin->setBlockSize(512);
    p.h.plugin->resume();
    std::vector<float> l(512), r(512);
    float* outs[2] = {l.data(), r.data()};
    for (auto _ : state) {
        state.PauseTiming();
        for (int done = 0; done < 44100 / 15; done += 512) p.h.plugin->processReplacing(nullptr, outs, 512);
        state.ResumeTiming();
        p.h.idle(67);
    }
    p.h.plugin->suspend();
}
BENCHMARK(BM_RefreshWhilePlaying)->Unit(benchmark::kMicrosecond);

} // namespace
