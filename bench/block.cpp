// One host block through the plug-in object, as a host's audio thread calls it.
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vxtest::playingHost;
vst2::VstTimeInfo& gTime = vxtest::hostTime;

void BM_ProcessReplacingBlock(benchmark::State& state) {
    const auto frames = std::int32_t(state.range(0));
    CVstPlugin plugin(playingHost);
    plugin.setSampleRate(44100.0f);
    const auto n = static_cast<std::size_t>(frames);
    std::vector<float> l(n), r(n);
    float* outs[2] = {l.data(), r.data()};
    // The record outlives this function, so each run resets it to start from position zero.
    gTime = {};
    gTime.tempo = 120.0;
    gTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
    for (auto _ : state) {
        plugin.processReplacing(nullptr, outs, frames);
        gTime.samplePos += frames;
        // At 120 beats per minute and 44100 Hz a quarter note lasts 22050 samples, so a block of
        // 512 moves the position by about 0.0232 quarters. Tempo, rate and divisor must change
        // together.
        gTime.ppqPos += frames / 22050.0;
        benchmark::DoNotOptimize(l.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_ProcessReplacingBlock)->Arg(64)->Arg(512)->Arg(4096);

} // namespace
