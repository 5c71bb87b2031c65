// Per-sample steps of every sound module, one sample per iteration.
#include "base/engine_values.h"
#include "base/random.h"
#include "engine/synth_channel.h"
#include "modules/distortion.h"
#include "modules/env_filter.h"
#include "modules/flanger.h"
#include "modules/lfo_filter.h"
#include "modules/ping_pong_delay.h"
#include "modules/post_filter.h"
#include "modules/post_filter_curve.h"
#include "modules/sv_filter.h"
#include "modules/waveshaper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A short stretch of a drum-like signal, replayed so that inputs vary.
const std::vector<float>& signal() {
    // Built on the first call and shared, so the benchmarks that use it see identical input.
    static const std::vector<float> s = [] {
        std::vector<float> v(4096);
        unsigned n = 1;
        for (std::size_t i = 0; i < v.size(); ++i) {
            n = n * 1664525u + 1013904223u;
            const float noise = float(n >> 9) / float(1u << 23) - 1.0f;
            // A burst restarts every 1024 samples and falls to about 37 % after 200, over a quiet
            // sine with a period of about 126 samples. The sum stays within 0.8 in magnitude.
            v[i] = 0.6f * std::exp(-float(i % 1024) / 200.0f) * noise + 0.2f * std::sin(float(i) * 0.05f);
        }
        return v;
    }();
    return s;
}

// Feeds the signal to a step, one sample per iteration, over and over. Taking the step as a
// template parameter lets the compiler inline it, with no indirect call in the figure.
template <class Step> void runSamples(benchmark::State& state, Step step) {
    const std::vector<float>& s = signal();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(s[i]));
        // Wraps by mask, which works because the signal holds 4096 samples, a power of two: 4095 +
        // 1 becomes 0. A new length needs a new mask.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SvFilterStep(benchmark::State& state) {
    CSvFilter filter(CSvFilter::coefficient(1200.0f, 44100), CSvFilter::damping(0.5f), CSvFilter::kBandPass);
    runSamples(state, [&](float x) {
        float y;
        filter.step(x, y);
        return y;
    });
}
BENCHMARK(BM_SvFilterStep);

void BM_SynthChannelStep(benchmark::State& state) {
    // The synth gets a pointer to these values, so they are declared before it and destroyed after
    // it. The rate stays at its default of 44100.
    CEngineValues values;
    CWaveshaper shaper;
    const float knots[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    // The knots go to inputs 1 to 5, not 0 to 4.
    for (int k = 0; k < 5; ++k) shaper.input(k + 1, knots[k]);
    auto synth = std::make_unique<CSynthChannel>(&values);
    synth->wire(&shaper, 200, 600);
    synth->input(CSynthChannel::kDecay, 0.5f);
    synth->input(CSynthChannel::kDetune, 0.5f);
    synth->input(CSynthChannel::kMix, 0.8f);
    // Note 60 on a scale of 128, exactly 0.46875.
    synth->input(CSynthChannel::kNote, 60.0f / 128.0f);
    // Called once, after the inputs and before the loop, so its cost stays out of the per-sample
    // figure.
    synth->controlUpdate();
    runSamples(state, [&](float x) { return synth->step(x); });
}
BENCHMARK(BM_SynthChannelStep);

void BM_EnvFilterFeedAndProcess(benchmark::State& state) {
    CEngineValues values;
    auto filter = std::make_unique<CEnvFilter>(&values);
    filter->input(CEnvFilter::kMix, 0.8f);
    filter->input(CEnvFilter::kResonance, 0.1f);
    filter->controlUpdate();
    runSamples(state, [&](float x) {
        // Both calls take the same sample, so the figure covers the two together.
        filter->feed(x);
        return filter->process(x);
    });
}
BENCHMARK(BM_EnvFilterFeedAndProcess);

void BM_LfoFilterProcess(benchmark::State& state) {
    CEngineValues values;
    // Left unseeded, the generator starts from state 1, so each run begins the same sequence.
    CRandom random;
    auto lfo = std::make_unique<CLfoFilter>(&values, &random);
    lfo->input(CLfoFilter::kSpeed, 0.125f);
    lfo->input(CLfoFilter::kMix, 0.8f);
    lfo->input(CLfoFilter::kRange, 0.5f);
    lfo->controlUpdate();
    runSamples(state, [&](float x) {
        // Opposite signs give the channels different input, and returning the sum keeps both
        // outputs in use.
        float l = x, r = -x;
        lfo->process(l, r);
        return l + r;
    });
}
BENCHMARK(BM_LfoFilterProcess);

void BM_PostFilterProcess(benchmark::State& state) {
    CEngineValues values;
    CPostFilter filter(&values);
    filter.input(CPostFilter::kMix, 0.8f);
    filter.input(CPostFilter::kCutoff, 0.5f);
    runSamples(state, [&](float x) { return filter.process(x); });
}
BENCHMARK(BM_PostFilterProcess);

void BM_PostFilterCurveEvaluate(benchmark::State& state) {
    CRandom random;
    // A fixed seed, set before the randomize input, starts every run from the same generator
    // state.
    random.seed(3);
    auto curve = std::make_unique<CPostFilterCurve>(&random);
    curve->input(CPostFilterCurve::kRandomize, 1.0f);
    float p = 0.0f;
    for (auto _ : state) {
        curve->input(CPostFilterCurve::kEvaluate, p);
        // Sweeps the position from 0 towards 1 in steps of 0.001 and restarts before reaching 1,
        // about 1000 evaluations a sweep.
        p = p + 0.001f >= 1.0f ? 0.0f : p + 0.001f;
    }
    // This loop bypasses runSamples, so it reports its own item count.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostFilterCurveEvaluate);

void BM_DistortionProcess(benchmark::State& state) {
    CDistortion d;
    d.input(CDistortion::kGain, 0.5f);
    runSamples(state, [&](float x) { return d.process(x); });
}
BENCHMARK(BM_DistortionProcess);

void BM_FlangerProcess(benchmark::State& state) {
    auto flanger = std::make_unique<CFlanger>();
    flanger->setFactors(CFlanger::kLeftFactor, CFlanger::kLeftFactor);
    flanger->input(CFlanger::kSpeed, 0.5f);
    flanger->input(CFlanger::kDepth, 0.5f);
    flanger->input(CFlanger::kMix, 0.5f);
    runSamples(state, [&](float x) { return flanger->process(x); });
}
BENCHMARK(BM_FlangerProcess);

void BM_PingPongDelayProcess(benchmark::State& state) {
    CEngineValues values;
    auto delay = std::make_unique<CPingPongDelay>(&values);
    delay->input(CPingPongDelay::kTime, 0.45f);
    delay->input(CPingPongDelay::kMix, 0.5f);
    delay->input(CPingPongDelay::kFeedback, 0.5f);
    runSamples(state, [&](float x) {
        float l = x, r = x;
        delay->process(l, r);
        return l + r;
    });
}
BENCHMARK(BM_PingPongDelayProcess);

void BM_WaveshaperLookup(benchmark::State& state) {
    CWaveshaper shaper;
    const float knots[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (int k = 0; k < 5; ++k) shaper.input(k + 1, knots[k]);
    runSamples(state, [&](float x) { return shaper.lookup(x); });
}
BENCHMARK(BM_WaveshaperLookup);

} // namespace
