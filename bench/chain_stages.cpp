// The stages of the full chain one at a time, on a run of 258 sample pairs
// of the demo loop with every effect audible, as the chain calls them.
// Nanoseconds per item = per stereo sample of that stage.
#include "engine/denormal_guard.h"
#include "engine/engine.h"
#include "engine/filter_run.h"
#include "formats/vst2/vst_plugin.h"
#include "samples/sample_slot.h"
#include "tests/support/fake_host.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRun = 258;

// A plug-in with the loop loaded and the effects mixed in, built anew for each runStage call so
// that no stage inherits the state another left in the modules.
struct StageRig {
    CVstPlugin plugin{vxtest::playingHost};
    std::vector<float> loop;
    StageRig() {
        plugin.setSampleRate(44100.0f);
        CEngine& e = plugin.getEngine();
        const std::string path = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
        CSampleSlot* slot = e.loops.bank.currentSlot();
        slot->loadLoop(path, "demo_loop.wav");
        e.modules.flangerLeft.input(CFlanger::kMix, 0.6f);
        e.modules.pingPongDelay.input(CPingPongDelay::kMix, 0.4f);
        e.modules.distortionLeft.input(CDistortion::kGain, 0.3f);
        // Room for 64 runs of 258 interleaved pairs, 33024 floats in all, so that a stage meets
        // changing input.
        loop.assign(std::size_t(2 * kRun) * 64, 0.0f);
        // Frame i takes places 2i and 2i + 1, left first.
        for (std::size_t i = 0; i < loop.size() / 2; ++i) {
            loop[2 * i] = slot->leftData()[i];
            loop[2 * i + 1] = slot->rightData()[i];
        }
    }
    CEngineModules& m() { return plugin.getEngine().modules; }
};

// Times one stage on successive runs of the loop. The rig lives through all iterations, so the
// modules carry their state from run to run as in playback.
template <class Stage> void runStage(benchmark::State& state, Stage stage) {
    StageRig rig;
    // As in a block: flush to zero, denormals are zero.
    CDenormalGuard guard;
    std::vector<float> buf(2 * kRun);
    std::size_t at = 0;
    for (auto _ : state) {
        // A stage may overwrite the buffer, so each iteration starts from fresh input; the cost of
        // this copy is part of every stage's figure.
        std::copy(rig.loop.begin() + std::ptrdiff_t(at), rig.loop.begin() + std::ptrdiff_t(at + 2 * kRun),
                  buf.begin());
        stage(rig, buf.data());
        benchmark::DoNotOptimize(buf.data());
        // The loop length is a whole multiple of the run, so the offset returns to exactly 0 after
        // 64 runs and the copy never passes the end: 32508 + 516 = 33024, which wraps to 0.
        at = (at + 2 * kRun) % rig.loop.size();
    }
    // Counts pairs, not floats, hence kRun without the factor of two.
    state.SetItemsProcessed(state.iterations() * kRun);
}

void BM_StageSynthPair(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) {
        CSynthChannel::processPair(r.m().synthLeft, r.m().synthRight, lr, kRun);
    });
}
BENCHMARK(BM_StageSynthPair);

void BM_StageFilters(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) { CFilterRun::process(r.m(), true, lr, kRun); });
}
BENCHMARK(BM_StageFilters);

void BM_StageFlangers(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) {
        CFlanger::processPair(r.m().flangerLeft, r.m().flangerRight, lr, kRun);
    });
}
BENCHMARK(BM_StageFlangers);

void BM_StagePingPong(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) { r.m().pingPongDelay.processRun(lr, kRun); });
}
BENCHMARK(BM_StagePingPong);

void BM_StageEnvelopes(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) {
        CEnvFilter::feedPair(r.m().envFilterLeft, r.m().envFilterRight, lr, kRun);
    });
}
BENCHMARK(BM_StageEnvelopes);

void BM_StageLoopMix(benchmark::State& state) {
    runStage(state, [](StageRig& r, float* lr) {
        r.plugin.getEngine().loops.bank.currentSlot()->mixFrames(lr, 0.8f, kRun);
    });
}
BENCHMARK(BM_StageLoopMix);

} // namespace
