// The full chain and the raw path on the demo loop, driven as a host does:
// the transport plays from bar 1 at 120 beats per minute.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/engine.h"
#include "engine/synth_channel.h"
#include "formats/vst2/vst_plugin.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using vxtest::playingHost;
// One time record serves every rig in the program. That works because render() refills it in full
// before each block, so rigs can take turns without seeing each other's position.
vst2::VstTimeInfo& gTime = vxtest::hostTime;

struct Render {
    std::vector<float> left, right;
};

// A rig keeps its plugin, block context and play position between render() calls, so a second call
// continues the same performance: tails, silence state and beat position carry on where the first
// call stopped.
class ChainRig {
public:
    explicit ChainRig(int rate = 44100) : plugin(std::make_unique<CVstPlugin>(playingHost)) {
        plugin->setSampleRate(float(rate));
        // The fixed seed lets two rigs that are given the same inputs render the same samples,
        // which the tests comparing one rig with another bit for bit rely on.
        engine().random.seed(99);
        const std::string path = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
        loaded = engine().loops.bank.currentSlot()->loadLoop(path, "demo_loop.wav");
        engine().inputVolume = 0.8f;
        engine().processedVolume = 0.8f;
        engine().masterVolumeLeft = 1.0f;
        engine().masterVolumeRight = 1.0f;
    }
    CEngine& engine() { return plugin->getEngine(); }
    CEngineModules& modules() { return engine().modules; }

    // Renders frames in host blocks of the given size, the host playing from
    // its first beat.
    Render render(int frames, int block = 512) {
        Render out;
        out.left.assign(std::size_t(frames), 0.0f);
        out.right.assign(std::size_t(frames), 0.0f);
        // The last block is cut to what remains: 1000 frames in blocks of 512 run as 512 and then
        // 488.
        for (int at = 0; at < frames; at += block) {
            const int n = std::min(block, frames - at);
            // The rate is read again for each block because a test may change it while rendering.
            // position counts frames, not time, so after a rate change the same count stands for a
            // different beat.
            const double rate = double(engine().values.rate());
            gTime = {};
            gTime.samplePos = double(position);
            gTime.sampleRate = rate;
            // At 120 beats per minute two beats pass each second: at 44100, frame 22050 gives
            // 22050 * 2 / 44100 = beat 1. This factor and the tempo below must be changed
            // together.
            gTime.ppqPos = double(position) * 2.0 / rate;
            gTime.tempo = 120.0;
            gTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
            float* outs[2] = {out.left.data() + at, out.right.data() + at};
            CBlockChain::run(engine(), context, nullptr, outs, n, true);
            position += n;
        }
        return out;
    }

    std::unique_ptr<CVstPlugin> plugin;
    CBlockContext context;
    bool loaded = false;
    std::int64_t position = 0;
};

// Every processing stage after the synth channels set to pass its input.
void passAfterTheSynth(CEngineModules& m) {
    // Only the left modules are addressed here, yet the tests using this compare the right channel
    // too, so each setting has to reach the right module through its left one.
    m.envFilterLeft.input(CEnvFilter::kMix, 0.0f);
    m.lfoFilter.input(CLfoFilter::kMix, 0.0f);
    m.postFilterLeft.input(CPostFilter::kMix, 0.0f);
    m.distortionLeft.input(CDistortion::kGain, 0.0f);
    m.flangerLeft.input(CFlanger::kMix, 0.0f);
    m.pingPongDelay.input(CPingPongDelay::kMix, 0.0f);
}

// Gives 0 for an empty buffer. A NaN is passed over, since std::max keeps p when the comparison
// with NaN is false; the tests that care about such values therefore check std::isfinite for
// themselves.
float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

constexpr int kSecond = 44100;

TEST(Chain, DemoLoopLoadsAndTheDefaultsMakeSound) {
    ChainRig rig;
    ASSERT_TRUE(rig.loaded);
    const Render r = rig.render(kSecond);
    EXPECT_GT(peak(r.left), 0.01f);
    EXPECT_GT(peak(r.right), 0.01f);
    // Holds because the mix is clamped to -1..1 before the master volumes, and the rig sets those
    // to 1.
    EXPECT_LE(peak(r.left), 1.0f);
}

TEST(ChainBypass, RawLoopTimesTheMasterVolumesUnclipped) {
    ChainRig dry, raw;
    ASSERT_TRUE(dry.loaded && raw.loaded);
    dry.engine().inputVolume = 1.0f;
    dry.engine().processedVolume = 0.0f;
    raw.engine().bypassSwitch = 1.0f;
    raw.engine().masterVolumeLeft = 4.0f;
    raw.engine().masterVolumeRight = 0.5f;
    // The input and processed volumes have no say on the raw path.
    raw.engine().inputVolume = 0.0f;
    raw.engine().processedVolume = 0.0f;
    const Render d = dry.render(kSecond), r = raw.render(kSecond);
    // Shows that the raw path really went past full scale; with a quieter loop the exact
    // comparison below would say nothing about clipping. Factors 4 and 0.5 are powers of two, so
    // the products carry no rounding and can be compared with ASSERT_EQ.
    EXPECT_GT(peak(r.left), 1.0f);
    for (int i = 0; i < kSecond; ++i) {
        ASSERT_EQ(r.left[std::size_t(i)], d.left[std::size_t(i)] * 4.0f) << i;
        ASSERT_EQ(r.right[std::size_t(i)], d.right[std::size_t(i)] * 0.5f) << i;
    }
}

TEST(ChainBypass, RawPathKeepsTheLfoInTime) {
    ChainRig full, raw;
    raw.engine().bypassSwitch = 1.0f;
    full.render(10000);
    raw.render(10000);
    // Without this check two phases that had both stayed at 0 would pass the comparison below.
    EXPECT_GT(raw.modules().lfoFilter.phaseValue(), 0.0f);
    EXPECT_EQ(raw.modules().lfoFilter.phaseValue(), full.modules().lfoFilter.phaseValue());
}

// Pins the clamp between the input volume and the master volume. A loop sample of 0.7 becomes 1.4,
// is clamped to 1.0 and leaves the left side as 0.5; clamping after the master volume would give
// 0.7. The raw rig supplies the doubled, unclamped loop to compute this from.
TEST(ChainVolumes, InputOneProcessedZeroGivesTheDryLoopClamped) {
    ChainRig dry, raw;
    dry.engine().inputVolume = 2.0f;
    dry.engine().processedVolume = 0.0f;
    dry.engine().masterVolumeLeft = 0.5f;
    raw.engine().bypassSwitch = 1.0f;
    raw.engine().masterVolumeLeft = 2.0f;
    raw.engine().masterVolumeRight = 2.0f;
    const Render d = dry.render(kSecond), r = raw.render(kSecond);
    int clamped = 0;
    for (int i = 0; i < kSecond; ++i) {
        const float l = std::clamp(r.left[std::size_t(i)], -1.0f, 1.0f) * 0.5f;
        const float rr = std::clamp(r.right[std::size_t(i)], -1.0f, 1.0f);
        ASSERT_EQ(d.left[std::size_t(i)], l) << i;
        ASSERT_EQ(d.right[std::size_t(i)], rr) << i;
        if (std::fabs(r.right[std::size_t(i)]) > 1.0f) ++clamped;
    }
    // At least one sample must have gone over the limit, or the clamp would not have been tested.
    EXPECT_GT(clamped, 0);
}

// In parallel the two filter outputs are averaged, so with both passing x the result is (x + x) /
// 2 = x while x stays within -1..1. The later stages pass as well, and input volume 0 with
// processed volume 1 leaves the bare synth signal.
TEST(ChainRouting, ParallelWithBothFilterMixesZeroPassesTheSynthSignal) {
    ChainRig chain, raw;
    ASSERT_TRUE(chain.loaded);
    chain.engine().seriesSwitch = 0.0f;
    chain.engine().inputVolume = 0.0f;
    chain.engine().processedVolume = 1.0f;
    passAfterTheSynth(chain.modules());
    raw.engine().bypassSwitch = 1.0f;
    const Render out = chain.render(kSecond), loop = raw.render(kSecond);

    // The same synth channels fed with the dry loop, ticked as the chain does.
    CEngineValues values;
    CSynthChannel left(&values), right(&values);
    left.connectAll(&right);
    // The hand-built channels use the chain's own waveshaper, so they only step once the chain's
    // render is complete.
    left.wire(&chain.modules().waveshaper, CEngineModules::kLeftDivisor1, CEngineModules::kLeftDivisor2);
    right.wire(&chain.modules().waveshaper, CEngineModules::kRightDivisor1, CEngineModules::kRightDivisor2);
    // Settings in hundredths, 80 meaning 0.8. They must equal what the chain's untouched synth
    // channels stand at after construction; a changed default there has to be changed here too.
    const int inputs[][2] = {{CSynthChannel::kDecay, 50},         {CSynthChannel::kGlide, 0},
                             {CSynthChannel::kDetune, 50},        {CSynthChannel::kMix, 80},
                             {CSynthChannel::kPreFrequency1, 40}, {CSynthChannel::kPreResonance1, 50},
                             {CSynthChannel::kPreFrequency2, 60}, {CSynthChannel::kPreResonance2, 50},
                             {CSynthChannel::kPreMixRatio, 50}};
    for (const auto& in : inputs) left.input(in[0], float(in[1]) / 100.0f);
    // Read once after the render and used for every tick below, so the match requires the
    // sequencer to give this same note through the whole second.
    const float note = chain.engine().sequencer.get();
    for (int i = 0; i < kSecond; ++i) {
        // Ticks fall on frames 0, 258, 516 and so on, counted across the 512-frame host blocks,
        // and come before that frame's step. Ticking after the step, or restarting the count at
        // each block, would put new settings on the wrong sample.
        if (i % 258 == 0) {
            left.input(CSynthChannel::kNote, note);
            left.controlUpdate();
            right.controlUpdate();
        }
        const float l = left.step(loop.left[std::size_t(i)]);
        const float r = right.step(loop.right[std::size_t(i)]);
        ASSERT_EQ(out.left[std::size_t(i)], l) << i;
        ASSERT_EQ(out.right[std::size_t(i)], r) << i;
    }
    EXPECT_GT(peak(out.left), 0.01f);
}

// Agreement depends on the synth signal staying within -1..1: series clamps the signal, while
// parallel averages it with its clamped copy. For 1.5 they would give 1.0 and 1.25.
TEST(ChainRouting, SeriesAndParallelAgreeWhenTheFiltersPass) {
    ChainRig series, parallel;
    parallel.engine().seriesSwitch = 0.0f;
    passAfterTheSynth(series.modules());
    passAfterTheSynth(parallel.modules());
    const Render s = series.render(kSecond), p = parallel.render(kSecond);
    EXPECT_EQ(s.left, p.left);
    EXPECT_EQ(s.right, p.right);
}

TEST(ChainSilence, NotesDownModeStopsAfter102QuietPairsThenOutputsExactZeros) {
    ChainRig rig;
    rig.render(kSecond);
    // The last note is released: the gate closes and the tails ring out.
    rig.engine().playbackMode = CEngine::kNotesDown;
    const Render tail = rig.render(10 * kSecond, 441);
    ASSERT_FALSE(rig.context.soundActive);
    int lastLoud = -1;
    for (int i = 0; i < int(tail.left.size()); ++i) {
        const float l = tail.left[std::size_t(i)], r = tail.right[std::size_t(i)];
        // The same limit the chain applies, with both sides strictly inside it. The chain judges
        // the pair before the master volumes, so this test on the output is only equivalent
        // because both are 1.
        const bool quiet = l > -3.3333334e-5f && l < 3.3333334e-5f && r > -3.3333334e-5f && r < 3.3333334e-5f;
        if (!quiet) lastLoud = i;
    }
    ASSERT_GT(lastLoud, 100) << "the tail rang on after the gate closed";
    // Pairs lastLoud + 1 .. lastLoud + 102 are quiet and still computed;
    // after the 102nd the chain has stopped.
    bool quietButNotZero = false;
    // The silence counter is compared before it is raised: it reads 0 at the first quiet pair and
    // 101 at the 102nd, the first value above 100. That pair is still computed and stops the chain
    // for the next one.
    for (int i = lastLoud + 1; i <= lastLoud + 102; ++i)
        quietButNotZero = quietButNotZero || tail.left[std::size_t(i)] != 0.0f;
    EXPECT_TRUE(quietButNotZero);
    for (std::size_t i = std::size_t(lastLoud + 103); i < tail.left.size(); ++i) {
        ASSERT_EQ(tail.left[i], 0.0f) << i;
        ASSERT_EQ(tail.right[i], 0.0f) << i;
    }
}

TEST(ChainRate, HostRateResizesTheDelayLinesAndRetunesTheModules) {
    ChainRig rig;
    rig.render(1000);
    const std::int32_t ringAt44k = rig.modules().synthLeft.ringLength(CSynthChannel::kRingA);
    rig.plugin->setSampleRate(192000.0f);
    CEngineModules& m = rig.modules();
    EXPECT_EQ(rig.engine().values.rate(), 192000);
    // One more than the longest delay, so the longest length set further down still lies below the
    // capacity.
    EXPECT_EQ(m.pingPongDelay.capacity(), CPingPongDelay::samplesFor(192000, 2.2f, 50.0f) + 1);
    EXPECT_EQ(m.pingPongDelay.lengthSamples(), CPingPongDelay::samplesFor(192000, 0.5f, 120.0f));
    // Ring lengths are whole samples, and the rate ratio is about 4.35, so a rounding of one
    // sample at 44100 grows to more than four here; hence the tolerance of 5.
    EXPECT_NEAR(float(m.synthLeft.ringLength(CSynthChannel::kRingA)), float(ringAt44k) * 192000.0f / 44100.0f,
                5.0f);
    EXPECT_FLOAT_EQ(m.synthLeft.preFilters().bands[0].f, CSvFilter::coefficient(1620.0f, 192000));
    // The longest time at the slowest tempo fits the new lines.
    m.pingPongDelay.input(CPingPongDelay::kSync, 0.0f);
    m.pingPongDelay.input(CPingPongDelay::kTempo, 50.0f);
    m.pingPongDelay.input(CPingPongDelay::kTime, 1.0f);
    EXPECT_EQ(m.pingPongDelay.lengthSamples(), CPingPongDelay::samplesFor(192000, 2.2f, 50.0f));
    m.pingPongDelay.input(CPingPongDelay::kMix, 0.5f);
    const Render out = rig.render(192000, 1024);
    for (float v : out.left) ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(peak(out.left), 0.0f);
}

// A randomised curve is among the settings, so both rigs must start from the same seed and receive
// their inputs in the same order.
TEST(ChainDeterminism, SameInputRendersBitForBit) {
    ChainRig a, b;
    for (ChainRig* rig : {&a, &b}) {
        rig->modules().lfoFilter.input(CLfoFilter::kOscillator, 1.0f);
        rig->modules().flangerLeft.input(CFlanger::kMix, 0.7f);
        rig->modules().pingPongDelay.input(CPingPongDelay::kMix, 0.5f);
        rig->modules().distortionLeft.input(CDistortion::kGain, 0.6f);
        rig->modules().postFilterCurve.input(CPostFilterCurve::kRandomize, 1.0f);
    }
    const Render x = a.render(3 * kSecond, 300), y = b.render(3 * kSecond, 300);
    EXPECT_EQ(x.left, y.left);
    EXPECT_EQ(x.right, y.right);
    EXPECT_GT(peak(x.left), 0.0f);
}

TEST(ChainSweep, OutputStaysFiniteAndFreeOfDenormalsForAnySettings) {
    // One generator runs on through all rates, so each rate meets different random settings, while
    // the fixed seed keeps a failure repeatable.
    std::mt19937 gen(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int rate : {22050, 44100, 96000}) {
        for (int round = 0; round < 6; ++round) {
            ChainRig rig(rate);
            CEngineModules& m = rig.modules();
            // Round 0 sets everything to 0, round 1 everything to 1, and rounds 2 to 5 draw at
            // random. With the switch below, even rounds run in parallel and odd ones in series.
            auto pick = [&](int k) {
                if (round == 0) return 0.0f;
                if (round == 1) return 1.0f;
                (void)k;
                return unit(gen);
            };
            CListener* const targets[] = {&m.synthLeft,      &m.envFilterLeft,  &m.lfoFilter,
                                          &m.postFilterLeft, &m.distortionLeft, &m.flangerLeft,
                                          &m.pingPongDelay,  &m.waveshaper};
            // Matched to targets by position: synthLeft takes inputs 1 to 20, distortionLeft only
            // input 1. A new target needs its count here and a higher bound in the loop.
            const int inputCount[] = {20, 9, 6, 5, 1, 3, 5, 5};
            for (int t = 0; t < 8; ++t)
                for (int n = 1; n <= inputCount[t]; ++n) {
                    if (targets[t] == &m.lfoFilter && n == CLfoFilter::kLoopPosition) continue;
                    if (targets[t] == &m.postFilterLeft && n == CPostFilter::kCutoffReport) continue;
                    notify(targets[t], n, pick(n));
                }
            m.lfoFilter.input(CLfoFilter::kFilterType, pick(0));
            m.lfoFilter.input(CLfoFilter::kTempo, 50.0f + 250.0f * pick(0));
            // The curve takes steps rather than values, so it is pushed far up by repetition, in
            // every round whatever pick returns.
            for (int i = 0; i < 30; ++i) m.postFilterCurve.input(CPostFilterCurve::kScaleUp, 1.0f);
            for (int i = 0; i < 60; ++i) m.postFilterCurve.input(CPostFilterCurve::kOffsetUp, 1.0f);
            rig.engine().seriesSwitch = round % 2 ? 1.0f : 0.0f;
            rig.engine().inputVolume = pick(0);
            rig.engine().processedVolume = pick(0);
            const Render out = rig.render(rate);
            for (std::size_t i = 0; i < out.left.size(); ++i) {
                for (float v : {out.left[i], out.right[i]}) {
                    ASSERT_TRUE(std::isfinite(v)) << rate << " round " << round << " at " << i;
                    // Exact zeros pass, as they are classed FP_ZERO; only the tiny non-zero values
                    // that can linger in decaying feedback fail.
                    ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL) << rate << " round " << round << " at " << i;
                }
            }
        }
    }
}

// The panel moves every module input on its own thread while the audio
// thread renders; run under the thread sanitizer this shows every shared
// value is safe to share.
TEST(ChainThreads, PanelChangesWhileTheChainRuns) {
    ChainRig rig;
    CEngineModules& m = rig.modules();
    // Set as the panel thread's last act, so rendering goes on for as long as settings are still
    // being changed. It is atomic because both threads use it.
    std::atomic<bool> done{false};
    std::thread panel([&] {
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        CListener* const targets[] = {&m.synthLeft,      &m.envFilterLeft,  &m.lfoFilter,
                                      &m.postFilterLeft, &m.distortionLeft, &m.flangerLeft,
                                      &m.pingPongDelay,  &m.waveshaper,     &m.postFilterCurve};
        for (int round = 0; round < 300; ++round) {
            for (CListener* t : targets)
                for (int n = 2; n <= 20; ++n) {
                    // The loop position comes from the control tick alone.
                    if (t == &m.lfoFilter && n == CLfoFilter::kLoopPosition) continue;
                    // Every seventh round sends -1, below the 0..1 range of the other rounds, so
                    // inputs also meet out-of-range values while rendering.
                    notify(t, n, round % 7 == 0 ? -1.0f : unit(gen));
                }
            m.postFilterCurve.insertPoint(unit(gen), unit(gen));
            m.postFilterCurve.movePoint(1, unit(gen), unit(gen));
            m.postFilterCurve.deleteSelected();
            // Only old is released here; copy is handed to apply and not touched again.
            CSnapshot* old = m.postFilterCurve.capture();
            CSnapshot* copy = m.postFilterCurve.clone(old);
            m.postFilterCurve.apply(copy);
            m.postFilterCurve.release(old);
            // Changes the rate three times under the running chain: to 48000 in round 50, back to
            // 44100 in round 150, and to 48000 again in round 250.
            if (round % 100 == 50) rig.plugin->setSampleRate(round % 200 == 50 ? 48000.0f : 44100.0f);
        }
        done = true;
    });
    while (!done) {
        const Render out = rig.render(2048, 256);
        for (float v : out.left) ASSERT_TRUE(std::isfinite(v));
        // Morphing steps on the rendering thread, so it meets the panel's edits and snapshots of
        // the same curve.
        m.postFilterCurve.morphStep();
    }
    // The thread holds references to rig and done, so it must have ended before they go out of
    // scope.
    panel.join();
}

} // namespace
