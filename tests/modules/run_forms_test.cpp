// The run forms of the modules (a run of samples, both channels side by
// side) against their per-sample steps: the same state and output bit for
// bit, also where ring, line and window positions wrap inside a run.
#include "base/engine_values.h"
#include "engine/synth_channel.h"
#include "modules/env_filter.h"
#include "modules/flanger.h"
#include "modules/ping_pong_delay.h"
#include "modules/waveshaper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Interleaved pairs of a loud, noisy, drum-like signal.
std::vector<float> pairs(std::size_t n, unsigned seed, float gain = 1.0f) {
    // The fixed seed makes each call with the same arguments return the same signal, so a failing
    // case can be repeated.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> v(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // The level falls in a straight line from 1 to 1/300 and jumps back to 1 every 300 pairs,
        // which gives the drum-like hits. At i = 150 it is 0.5.
        const float decay = float(1.0 - double(i % 300) / 300.0);
        // Each side draws its own noise value, so left and right differ and a form that swapped or
        // mixed up the channels would show.
        v[2 * i] = gain * decay * noise(gen);
        v[2 * i + 1] = gain * decay * noise(gen);
    }
    return v;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, while NaNs
    // with the same bits count as equal. The size is checked first, so memcmp stays inside both
    // buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A square wave far above full scale with the period of ring A: the pre
// filters' limit and the resonators at their loudest.
std::vector<float> squarePairs(std::size_t n, std::size_t period, float gain) {
    std::vector<float> v(2 * n);
    // An odd period splits unevenly: with 15, seven samples are at +gain and eight at -gain.
    for (std::size_t i = 0; i < n; ++i) v[2 * i] = v[2 * i + 1] = i % period < period / 2 ? gain : -gain;
    return v;
}

// Runs of uneven length, as ticks and events cut a block.
const std::int32_t kRuns[] = {1, 2, 3, 257, 258, 5, 64, 7, 200, 1, 31};

// One left and right channel pair sharing a single set of engine values and one shaper. These are
// declared before the channels so that they exist while the channels are built and are destroyed
// after them. Each side is wired with different numbers, so the two do not run as copies of each
// other.
struct SynthPairRig {
    CEngineValues values;
    CWaveshaper shaper;
    CSynthChannel left{&values}, right{&values};
    explicit SynthPairRig(int rate) {
        // The rate is stored before rateChanged() is called, so the channels are told of it once
        // the new value is in place.
        values.sampleRate.store(rate);
        left.rateChanged();
        right.rateChanged();
        left.wire(&shaper, 200, 600);
        right.wire(&shaper, 300, 400);
    }
    // Sends the same settings to both channels and calls controlUpdate() last, after all five
    // inputs. The test calls this on both rigs before every run, so they get equal control updates
    // as well as equal samples.
    void set(int note, float decay, float detune, float mix) {
        for (CSynthChannel* c : {&left, &right}) {
            c->input(CSynthChannel::kGlide, 0.0f);
            c->input(CSynthChannel::kDecay, decay);
            c->input(CSynthChannel::kDetune, detune);
            c->input(CSynthChannel::kMix, mix);
            // Dividing by 128 is exact in a float, so note 60 is sent as 0.46875 with no rounding.
            c->input(CSynthChannel::kNote, float(note) / 128.0f);
            c->controlUpdate();
        }
    }
};

// Rates and notes that give rings from one sample (every sample depends on
// the last) through a few samples (wraps inside most two-sample steps) to
// thousands.
TEST(RunForms, SynthPairMatchesTwoChannelsStepped) {
    struct Case {
        int rate, note;
        float decay, detune, mix, gain;
        std::size_t square; // period of a square-wave input, 0 for noise
    };
    const Case cases[] = {{2000, 127, 1.0f, 0.0f, 0.5f, 1.0f, 0},    {4000, 120, 0.5f, 1.0f, 1.0f, 4.0f, 0},
                          {8000, 127, 1.0f, 0.3f, 0.7f, 8.0f, 0},    {44100, 127, 1.0f, 1.0f, 1.0f, 8.0f, 0},
                          {44100, 60, 0.8f, 0.5f, 0.8f, 1.0f, 0},    {44100, 0, 0.2f, 0.0f, 0.0f, 0.5f, 0},
                          {96000, 100, 1.0f, 0.9f, 0.9f, 2.0f, 0},   {11025, 125, 1.0f, 0.0f, 1.0f, 8.0f, 0},
                          {44100, 127, 1.0f, 0.0f, 1.0f, 50.0f, 15}, {8000, 110, 1.0f, 0.0f, 1.0f, 50.0f, 7}};
    for (const Case& c : cases) {
        SynthPairRig stepped(c.rate), paired(c.rate);
        const std::vector<float> in =
            c.square ? squarePairs(4000, c.square, c.gain) : pairs(4000, unsigned(c.rate + c.note), c.gain);
        // Each form works in place on its own copy of the input, so the two results can be
        // compared as whole buffers at the end.
        std::vector<float> a = in, b = in;
        std::size_t at = 0;
        for (int round = 0; at < in.size() / 2; ++round) {
            // The note moves now and then, so the rings change length
            // between runs with their positions anywhere.
            const int note = round % 5 == 4 && c.square == 0 ? (c.note + 7 * round) % 128 : c.note;
            // With noise input every fifth round shifts the note: from note 60, round 4 plays (60
            // + 28) % 128 = 88. With square input the note stays put, so the ring keeps its length
            // and the loud build-up is not broken off.
            stepped.set(note, c.decay, c.detune, c.mix);
            paired.set(note, c.decay, c.detune, c.mix);
            // The run lengths repeat in a cycle of 829 pairs, and the last run is cut to what is
            // left. For 4000 pairs, four cycles and eight more runs leave 87, where the table says
            // 200.
            const std::size_t n =
                std::min(std::size_t(kRuns[std::size_t(round) % std::size(kRuns)]), in.size() / 2 - at);
            for (std::size_t i = at; i < at + n; ++i) {
                a[2 * i] = stepped.left.step(a[2 * i]);
                a[2 * i + 1] = stepped.right.step(a[2 * i + 1]);
            }
            // The buffer is interleaved, so pair number at starts at float 2 * at, while n counts
            // pairs and not floats.
            CSynthChannel::processPair(paired.left, paired.right, b.data() + 2 * at, std::int32_t(n));
            at += n;
        }
        EXPECT_TRUE(sameBits(a, b)) << "rate " << c.rate << ", note " << c.note;
        // A state that has drifted might not have reached the output yet, so the rings are
        // compared as well.
        EXPECT_EQ(stepped.left.lastRingA(), paired.left.lastRingA());
        EXPECT_EQ(stepped.right.lastRingA(), paired.right.lastRingA());
    }
}

TEST(RunForms, EnvelopePairMatchesFeed) {
    CEngineValues values;
    // Feeding returns no samples to compare, so the levels are checked after every run. The
    // assertion stops at the first run that differs and reports how many pairs had been fed by
    // then.
    for (float grain : {0.0f, 0.01f, 0.5f}) {
        CEnvFilter l1(&values), r1(&values), l2(&values), r2(&values);
        // All four filters get the same grain before the first sample, since a later change would
        // have to fall on the same sample in both forms.
        for (CEnvFilter* e : {&l1, &r1, &l2, &r2}) e->input(CEnvFilter::kGrain, grain);
        const std::vector<float> in = pairs(3000, 3u);
        std::size_t at = 0;
        for (int round = 0; at < in.size() / 2; ++round) {
            const std::size_t n =
                std::min(std::size_t(kRuns[std::size_t(round) % std::size(kRuns)]), in.size() / 2 - at);
            for (std::size_t i = at; i < at + n; ++i) {
                l1.feed(in[2 * i]);
                r1.feed(in[2 * i + 1]);
            }
            CEnvFilter::feedPair(l2, r2, in.data() + 2 * at, std::int32_t(n));
            at += n;
            ASSERT_EQ(l1.level(), l2.level()) << "grain " << grain << " at " << at;
            ASSERT_EQ(r1.level(), r2.level()) << "grain " << grain << " at " << at;
        }
    }
}

TEST(RunForms, FlangerPairMatchesProcess) {
    for (float depth : {0.0f, 0.5f, 1.0f})
        for (float speed : {0.0f, 0.3f, 1.0f}) {
            CFlanger l1, r1, l2, r2;
            // The channels get different factors, 1.05 on the left and 0.95 on the right, so the
            // pair form must keep separate settings and positions for each side. A form that used
            // the left values for both would fail here.
            l1.setFactors(1.05f, 1.05f);
            l2.setFactors(1.05f, 1.05f);
            r1.setFactors(0.95f, 0.95f);
            r2.setFactors(0.95f, 0.95f);
            for (CFlanger* f : {&l1, &r1, &l2, &r2}) {
                f->input(CFlanger::kDepth, depth);
                f->input(CFlanger::kSpeed, speed);
                f->input(CFlanger::kMix, 0.8f);
            }
            // The signal is long enough for many runs at each setting, and the flangers are new
            // for each depth and speed, so no state carries over between cases.
            const std::vector<float> in = pairs(25000, 5u);
            std::vector<float> a = in, b = in;
            std::size_t at = 0;
            for (int round = 0; at < in.size() / 2; ++round) {
                const std::size_t n =
                    std::min(std::size_t(kRuns[std::size_t(round) % std::size(kRuns)]), in.size() / 2 - at);
                for (std::size_t i = at; i < at + n; ++i) {
                    a[2 * i] = l1.process(a[2 * i]);
                    a[2 * i + 1] = r1.process(a[2 * i + 1]);
                }
                CFlanger::processPair(l2, r2, b.data() + 2 * at, std::int32_t(n));
                at += n;
            }
            EXPECT_TRUE(sameBits(a, b)) << "depth " << depth << ", speed " << speed;
            // The left side is checked by its delay and the right by its phase, so state from both
            // channels is covered besides the output.
            EXPECT_EQ(l1.delaySamples(), l2.delaySamples());
            EXPECT_EQ(r1.phaseValue(), r2.phaseValue());
        }
}

// Low rates give lines of a few samples, where the run form's steps of four
// meet the wrap at every offset.
TEST(RunForms, PingPongRunMatchesProcess) {
    CEngineValues values;
    for (int rate : {44100, 15, 30, 45, 60, 75, 90, 105, 120})
        for (float timeKnob : {0.0f, 0.45f}) {
            // The values are shared by both delays and outlive each case, so the rate is set anew
            // here before the delays are built and told of it.
            values.sampleRate.store(rate);
            CPingPongDelay d1(&values), d2(&values);
            for (CPingPongDelay* d : {&d1, &d2}) {
                d->rateChanged();
                d->input(CPingPongDelay::kTempo, 300.0f);
                d->input(CPingPongDelay::kTime, timeKnob);
                // High feedback keeps old samples going round the line, so one wrong read or write
                // at a wrap stays in the output of later runs.
                d->input(CPingPongDelay::kFeedback, 0.9f);
                d->input(CPingPongDelay::kMix, 0.6f);
            }
            const std::vector<float> in = pairs(30000, 7u);
            std::vector<float> a = in, b = in;
            std::size_t at = 0;
            for (int round = 0; at < in.size() / 2; ++round) {
                const std::size_t n =
                    std::min(std::size_t(kRuns[std::size_t(round) % std::size(kRuns)]), in.size() / 2 - at);
                // Both samples of a pair go into one call, because the delay is a single object
                // for both channels; the results come back in the same two places.
                for (std::size_t i = at; i < at + n; ++i) d1.process(a[2 * i], a[2 * i + 1]);
                d2.processRun(b.data() + 2 * at, std::int32_t(n));
                at += n;
            }
            EXPECT_TRUE(sameBits(a, b))
                << "rate " << rate << ", time " << timeKnob << ", line " << d1.lengthSamples();
            // With PPLEN set in the environment each case prints its line length, which helps when
            // choosing rates that give very short lines. It does not affect the result.
            if (getenv("PPLEN"))
                printf("rate %d time %g len %d\n", rate, double(timeKnob), d1.lengthSamples());
        }
}

} // namespace
