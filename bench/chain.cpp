// The whole chain on the demo loop at 44.1 kHz stereo, as a host plays it.
// Real-time factor = items per second / 44100.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vxtest::playingHost;
vst2::VstTimeInfo& gTime = vxtest::hostTime;

// Arg 0: block size; arg 1: 1 with every effect audible (flanger, delay,
// distortion mixed in), 0 with the defaults.
void BM_FullChainOnLoop(benchmark::State& state) {
    const auto frames = std::int32_t(state.range(0));
    CVstPlugin plugin(playingHost);
    plugin.setSampleRate(44100.0f);
    CEngine& engine = plugin.getEngine();
    const std::string path = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
    // A failed load ends the run with an error, since the chain without its loop would be a
    // different measurement.
    if (!engine.loops.bank.currentSlot()->loadLoop(path, "demo_loop.wav")) {
        state.SkipWithError("demo loop did not load");
        return;
    }
    engine.inputVolume = 0.8f;
    engine.processedVolume = 0.8f;
    engine.masterVolumeLeft = 0.8f;
    engine.masterVolumeRight = 0.8f;
    if (state.range(1)) {
        engine.modules.flangerLeft.input(CFlanger::kMix, 0.6f);
        engine.modules.pingPongDelay.input(CPingPongDelay::kMix, 0.4f);
        engine.modules.distortionLeft.input(CDistortion::kGain, 0.3f);
    }
    std::vector<float> l(static_cast<std::size_t>(frames)), r(static_cast<std::size_t>(frames));
    float* outs[2] = {l.data(), r.data()};
    // Cleared because the record is shared and an earlier run leaves its position advanced.
    gTime = {};
    gTime.tempo = 120.0;
    gTime.sampleRate = 44100.0;
    gTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
    for (auto _ : state) {
        plugin.processReplacing(nullptr, outs, frames);
        gTime.samplePos += frames;
        // 22050 samples make one quarter note at 120 beats per minute and 44100 Hz; the divisor
        // does not follow the tempo set above.
        gTime.ppqPos += frames / 22050.0;
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // The value is seconds of audio rendered, which kIsRate divides by the measured time: 1000
    // blocks of 512 are about 11.6 s, so finishing them in 0.1 s reports about 116.
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * frames / 44100.0, benchmark::Counter::kIsRate);
}
// The two 512 runs differ only in the effects; the others keep the effects on and vary the block
// size.
BENCHMARK(BM_FullChainOnLoop)->Args({512, 0})->Args({512, 1})->Args({64, 1})->Args({4096, 1});

} // namespace
