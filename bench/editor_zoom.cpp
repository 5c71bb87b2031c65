// The editor at a zoom: opening it (the tree, the controls and the first
// whole paint), the whole-panel repaint, and what an open editor holds. The
// skin drawn at each scale is committed and decoded from the library once
// per process (BM_DecodeSkinAtScale is that first-opening cost); drawing it
// at open time instead takes the generator over a second at 200 %.
#include "platform/gui/bmp_file.h"
#include "platform/gui/png_file.h"
#include "platform/gui/resources.h"
#include "tests/editor/editor_harness.h"

#include <benchmark/benchmark.h>

namespace {

using vxtest::CEditorHarness;

// Bitmaps of the skin (3000..3076) at one scale, decoded anew.
std::size_t decodeSkinAt(int percent) {
    std::size_t bytes = 0;
    for (int id = 3000; id <= 3076; ++id) {
        const vx::gui::CResourceData f =
            percent == 100 ? vx::gui::skinFile(id) : vx::gui::scaledSkinFile(id, percent);
        vx::gui::CBitmap b;
        const bool ok = f.data && (percent == 100 ? vx::gui::decodeBmp(f.data, f.size, b)
                                                  : vx::gui::decodePng(f.data, f.size, b));
        if (ok) bytes += std::size_t(b.width()) * std::size_t(b.height()) * sizeof(vx::gui::CColour);
        benchmark::DoNotOptimize(b.data());
    }
    return bytes;
}

void BM_DecodeSkinAtScale(benchmark::State& state) {
    const int percent = int(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = decodeSkinAt(percent);
    state.counters["skin_bytes"] = double(bytes);
}
BENCHMARK(BM_DecodeSkinAtScale)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

// Open to the first whole paint with every control, past the splash.
void BM_OpenEditor(benchmark::State& state) {
    const int percent = int(state.range(0));
    {
        CEditorHarness first(percent);
        first.openPanel();
        first.close();
    }
    CEditorHarness h(percent);
    std::size_t frameBytes = 0;
    for (auto _ : state) {
        h.open();
        h.idle(20);
        const vx::gui::CBitmap& f = h.editor().nativeFrame()->root().frame();
        frameBytes = std::size_t(f.width()) * std::size_t(f.height()) * sizeof(vx::gui::CColour);
        state.PauseTiming();
        h.close();
        state.ResumeTiming();
    }
    // The frame is what each open editor holds beyond the shared skin.
    state.counters["frame_bytes"] = double(frameBytes);
}
BENCHMARK(BM_OpenEditor)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FullPanelRepaintAtScale(benchmark::State& state) {
    CEditorHarness h(int(state.range(0)));
    h.openPanel();
    h.run(200);
    vx::gui::CView& frame = *h.editor().nativeFrame()->root().top();
    for (auto _ : state) {
        frame.invalidate(true);
        h.editor().paintNow();
    }
}
BENCHMARK(BM_FullPanelRepaintAtScale)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
