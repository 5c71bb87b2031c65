// The synth channel: ring lengths, glide, decay and mix, and the bounded
// ring A.
#include "base/engine_values.h"
#include "engine/synth_channel.h"
#include "modules/waveshaper.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Drives one synth channel with known knob values and checks its ring lengths, pitch, feedback and
// output samples against fixed numbers or a reference filter. The fixture wires the channel to a
// waveshaper and to engine values, and sets glide to zero so that a single control update lands on
// the note. Tests send knob inputs first, call controlUpdate where pitch matters, then pull audio
// sample by sample with step. The last test links two bare channels instead.
struct SynthFixture {
    explicit SynthFixture(int rate = 44100, std::int32_t d1 = 200, std::int32_t d2 = 600) {
        values.sampleRate.store(rate);
        synth = std::make_unique<CSynthChannel>(&values);
        const float knots[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
        for (int k = 0; k < 5; ++k) shaper.input(k + 1, knots[k]);
        synth->wire(&shaper, d1, d2);
        synth->input(CSynthChannel::kGlide, 0.0f);
    }
    void playNote(int note, float detune) {
        synth->input(CSynthChannel::kDetune, detune);
        synth->input(CSynthChannel::kNote, float(note) / 128.0f);
        synth->controlUpdate();
    }
    // Declared before synth so that they are destroyed after it, since the channel is given
    // pointers to values and shaper.
    CEngineValues values;
    CWaveshaper shaper;
    std::unique_ptr<CSynthChannel> synth;
};

TEST(SynthChannelRings, LengthsFollowNoteDetuneAndRate) {
    struct Case {
        int rate, note;
        float detune;
        std::int32_t d1, d2;
        std::int32_t a, b, c;
    };
    // Without detune a length is half the rate over the pitch ratio: note 60 is five octaves up,
    // ratio 32, and 22050 / 32 gives 689. Full detune at 192 kHz moves the rings away from 96000
    // by -240, +240 and -80.
    const Case cases[] = {
        {44100, 60, 0.5f, 200, 600, 688, 689, 688},
        {44100, 0, 0.0f, 200, 600, 22050, 22050, 22050},
        {44100, 127, 0.0f, 200, 600, 14, 14, 14},
        {44100, 0, 0.0f, 300, 400, 22050, 22050, 22050},
        // The lowest note at 192 kHz with full detune still fits the rings.
        {192000, 0, 1.0f, 200, 600, 95760, 96240, 95920},
    };
    for (const Case& c : cases) {
        SynthFixture f(c.rate, c.d1, c.d2);
        f.playNote(c.note, c.detune);
        EXPECT_EQ(f.synth->ringLength(CSynthChannel::kRingA), c.a) << c.rate << " note " << c.note;
        EXPECT_EQ(f.synth->ringLength(CSynthChannel::kRingB), c.b) << c.rate << " note " << c.note;
        EXPECT_EQ(f.synth->ringLength(CSynthChannel::kRingC), c.c) << c.rate << " note " << c.note;
    }
}

TEST(SynthChannelRings, NotePastTheTableIsTheHighestNote) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kNote, 1.5f);
    EXPECT_EQ(f.synth->targetRatio(), semitoneTable()[127]);
    f.synth->input(CSynthChannel::kNote, -0.2f);
    EXPECT_EQ(f.synth->targetRatio(), 1.0f);
}

TEST(SynthChannelRings, RatesBeyondTheRingsAreHeldAtTheirCapacity) {
    // Note 0 at this rate would need about 500000 samples, so the length has to stop one below the
    // capacity.
    SynthFixture f(1000000);
    f.playNote(0, 1.0f);
    EXPECT_EQ(f.synth->ringLength(CSynthChannel::kRingB), CSynthChannel::kRingCapacity - 1);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(std::isfinite(f.synth->step(0.3f * std::sin(float(i)))));
}

TEST(SynthChannelGlide, KnobAtZeroJumpsToTheNote) {
    SynthFixture f;
    f.playNote(72, 0.0f);
    EXPECT_EQ(f.synth->pitchRatio(), semitoneTable()[72]);
}

TEST(SynthChannelGlide, KnobAtOneNeverMoves) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kGlide, 1.0f);
    for (int tick = 0; tick < 500; ++tick) {
        f.synth->input(CSynthChannel::kNote, 72.0f / 128.0f);
        f.synth->controlUpdate();
    }
    EXPECT_EQ(f.synth->pitchRatio(), 1.0f);
}

TEST(SynthChannelGlide, GlideSpeedsUpAndArrivesExactly) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kGlide, 0.5f);
    float previous = 1.0f, previousStep = 0.0f;
    int ticks = 0;
    // The tick limit ends the loop if the pitch never arrives.
    while (f.synth->pitchRatio() != semitoneTable()[24] && ticks < 10000) {
        f.synth->input(CSynthChannel::kNote, 24.0f / 128.0f);
        f.synth->controlUpdate();
        const float step = f.synth->pitchRatio() - previous;
        // The arriving step is left out of the comparison: it ends exactly on the target and so
        // may be shorter than the one before.
        if (f.synth->pitchRatio() != semitoneTable()[24]) {
            EXPECT_GT(step, previousStep);
        }
        previousStep = step;
        previous = f.synth->pitchRatio();
        ++ticks;
    }
    EXPECT_EQ(f.synth->pitchRatio(), semitoneTable()[24]);
    EXPECT_GT(ticks, 5);
}

// Both ends fit feedback = 0.8 + 0.1 * decayK, as 0.8 + 0.1 * 0.99 = 0.899.
TEST(SynthChannelDecay, EndsGiveFeedback08And0899) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kDecay, 0.0f);
    EXPECT_FLOAT_EQ(f.synth->feedback(), 0.8f);
    EXPECT_EQ(f.synth->decayK(), 0.0f);
    f.synth->input(CSynthChannel::kDecay, 1.0f);
    EXPECT_FLOAT_EQ(f.synth->feedback(), 0.899f);
    EXPECT_FLOAT_EQ(f.synth->decayK(), 0.99f);
}

// Peaks at 1 for t = 1 and falls again beyond it, so the result stays within -1 to 1; 0.5 gives 1
// / 1.25 = 0.8.
float saturate(float t) {
    return 2.0f * t / (1.0f + t * t);
}

TEST(SynthChannelMix, MixZeroOutputsOnlyTheShapedInput) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kMix, 0.0f);
    // The filters carry state from sample to sample, so the reference must get the same inputs in
    // the same order as the channel.
    CPreFilters reference(44100);
    for (int i = 0; i < 3000; ++i) {
        const float x = 0.4f * std::sin(float(i) * 0.23f);
        ASSERT_EQ(f.synth->step(x), f.shaper.lookup(reference.process(x))) << i;
    }
}

TEST(SynthChannelMix, MixOneOutputsOnlyTheResonators) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kMix, 1.0f);
    f.synth->input(CSynthChannel::kDecay, 0.0f);
    // At note 60 the rings are 689 samples long, so nothing comes back within the 100 samples
    // below. An s of 0.4 gives a = 0.08, then about 0.159 and 0.310 after the two saturations.
    f.playNote(60, 0.0f);
    CPreFilters reference(44100);
    // With empty rings and decay 0: a = 0.2 s, b = sat(a), r = b.
    for (int i = 0; i < 100; ++i) {
        const float x = 0.4f * std::sin(float(i) * 0.23f);
        const float s = reference.process(x);
        const float a = (1.0f - 0.8f) * s;
        ASSERT_FLOAT_EQ(f.synth->step(x), f.shaper.lookup(saturate(saturate(a)))) << i;
    }
}

TEST(SynthChannelRings, RingAHoldsInsteadOfGrowing) {
    SynthFixture f;
    f.synth->input(CSynthChannel::kDecay, 1.0f);
    f.synth->input(CSynthChannel::kMix, 1.0f);
    f.synth->preFilters().setResonance(0, 1.0f);
    f.synth->preFilters().setResonance(1, 1.0f);
    f.playNote(60, 0.0f);
    // One wave lasts 2 * 344 = 688 samples, almost the 689 of the rings, so the feedback builds up
    // from pass to pass. Ring A must still stay within 0.9999.
    for (int i = 0; i < 200000; ++i) {
        // A square wave loud enough to pin the pre filters at full scale.
        const float y = f.synth->step((i / 344) % 2 ? 50.0f : -50.0f);
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_LE(std::fabs(y), 0.99f + 1e-6f);
        ASSERT_LE(std::fabs(f.synth->lastRingA()), 0.9999f);
    }
}

TEST(SynthChannelWiring, LeftForwardsEveryInputToTheRight) {
    CEngineValues values;
    CSynthChannel left(&values), right(&values);
    CLinkRecorder display;
    left.connectAll(&right);
    right.connectAll(&display);
    left.input(CSynthChannel::kDecay, 1.0f);
    left.input(CSynthChannel::kPreFrequency1, 1.0f);
    left.input(CSynthChannel::kPreFrequency2, 0.0f);
    EXPECT_FLOAT_EQ(right.feedback(), 0.899f);
    // The display is connected behind the right channel only, so what it holds has come through
    // both channels.
    EXPECT_EQ(display.last[CSynthChannel::kDecay], 1.0f);
    EXPECT_FLOAT_EQ(display.last[CSynthChannel::kPreCutoff1], 4020.0f);
    EXPECT_FLOAT_EQ(display.last[CSynthChannel::kPreCutoff2], 20.0f);
    EXPECT_EQ(display.calls[9], 0);
}

} // namespace
