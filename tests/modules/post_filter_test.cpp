// The post filter: cutoff from the curve value, types, mix and its record.
#include "modules/post_filter.h"
#include "modules/post_filter_curve.h"

#include "link_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Follows a control value through the post filter, from input() to the cutoff in Hz and the
// coefficient f, and on to the links. Cutoff is the squared value spread over the range of the
// current type, so a test sets the type before the cutoff. The curve feeds the left filter, which
// passes the value on to the right one, so both channels stay equal. The process tests compare the
// mixed output with the input or with a second filter's bare step(), and the last test takes the
// type through a record and a snapshot.
TEST(PostFilterCutoff, CurveValueIsSquaredOntoTheTypeRange) {
    struct Case {
        float typeKnob, v, hz;
    };
    // With type knob 0 the range is 50 to 9000 Hz, so 0.5 gives 0.25 * 8950 + 50 = 2287.5. With
    // knob 0.5 the top is 4525 Hz, and 0.5 gives 1168.75.
    const Case cases[] = {
        {0.0f, 0.5f, 2287.5f}, {0.0f, 1.0f, 9000.0f}, {0.0f, 0.0f, 50.0f},
        {1.0f, 1.0f, 9000.0f}, {0.5f, 1.0f, 4525.0f}, {0.5f, 0.5f, 0.25f * 4475.0f + 50.0f},
    };
    for (const Case& c : cases) {
        CEngineValues values;
        CPostFilter filter(&values);
        CLinkRecorder display;
        filter.connectAll(&display);
        filter.input(CPostFilter::kType, c.typeKnob);
        filter.input(CPostFilter::kCutoff, c.v);
        EXPECT_FLOAT_EQ(filter.cutoff(), c.hz) << c.typeKnob << " " << c.v;
        EXPECT_FLOAT_EQ(display.last[CPostFilter::kCutoffReport], c.hz);
        EXPECT_EQ(display.last[CPostFilter::kCutoff], c.v);
        EXPECT_FLOAT_EQ(filter.f, CSvFilter::coefficient(c.hz, 44100));
    }
}

TEST(PostFilterCutoff, FreshCurveSetsBothChannelsTo2287Hz) {
    CEngineValues values;
    CRandom random;
    CPostFilterCurve curve(&random);
    CPostFilter left(&values), right(&values);
    curve.connect(1, CPostFilter::kCutoff, &left);
    left.connectAll(&right);
    for (float p : {0.0f, 0.3f, 0.77f, 0.999f}) {
        curve.input(CPostFilterCurve::kEvaluate, p);
        EXPECT_EQ(curve.get(), 0.5f);
        EXPECT_FLOAT_EQ(left.cutoff(), 2287.5f);
        EXPECT_FLOAT_EQ(right.cutoff(), 2287.5f);
    }
}

TEST(PostFilterCutoff, ScaleTwoWithOffsetHalfOpensTo9000Hz) {
    CEngineValues values;
    CRandom random;
    CPostFilterCurve curve(&random);
    CPostFilter filter(&values);
    curve.connect(1, CPostFilter::kCutoff, &filter);
    // Fifty presses reach either limit, 1 + 50 * 0.02 = 2 and 50 * 0.01 = 0.5, and the other ten
    // must change nothing. The flat curve then gives 0.5 + 2 * 0.5 = 1.5, which is clamped to 1.
    for (int i = 0; i < 60; ++i) curve.input(CPostFilterCurve::kScaleUp, 1.0f);
    for (int i = 0; i < 60; ++i) curve.input(CPostFilterCurve::kOffsetUp, 1.0f);
    EXPECT_EQ(curve.scale(), 2.0f);
    EXPECT_EQ(curve.offset(), 0.5f);
    curve.input(CPostFilterCurve::kEvaluate, 0.4f);
    EXPECT_EQ(curve.get(), 1.0f);
    EXPECT_FLOAT_EQ(filter.cutoff(), 9000.0f);
}

TEST(PostFilterProcess, MixZeroPassesAndDamagedTypeIsSilent) {
    CEngineValues values;
    CPostFilter filter(&values);
    filter.input(CPostFilter::kMix, 0.0f);
    filter.input(CPostFilter::kResonance, 1.0f);
    filter.input(CPostFilter::kCutoff, 0.3f);
    for (float x : {0.1f, -0.7f, 1.0f}) EXPECT_EQ(filter.process(x), x);
    // Written straight to the field, as a value outside the three types. The output is silent even
    // though the mix is still zero.
    filter.type = 5;
    for (float x : {0.1f, -0.7f, 1.0f}) EXPECT_EQ(filter.process(x), 0.0f);
    // No cutoff is worked out for a type the filter does not have.
    const float before = filter.f;
    filter.input(CPostFilter::kCutoff, 0.9f);
    EXPECT_EQ(filter.f, before);
}

TEST(PostFilterProcess, WetPartCarriesTheResonanceCompensation) {
    CEngineValues values;
    CPostFilter filter(&values), reference(&values);
    filter.input(CPostFilter::kMix, 1.0f);
    filter.input(CPostFilter::kResonance, 1.0f);
    filter.input(CPostFilter::kCutoff, 0.4f);
    reference.input(CPostFilter::kResonance, 1.0f);
    reference.input(CPostFilter::kCutoff, 0.4f);
    for (int i = 0; i < 100; ++i) {
        const float x = std::sin(float(i) * 0.2f);
        float y = 0.0f;
        reference.step(x, y);
        // At full mix no dry part remains, so the output is the bare filter step times a gain of
        // 2.32, the value for full resonance. Both filters see the same input from the start, so
        // their states stay equal.
        ASSERT_NEAR(filter.process(x), y * 2.32f, 1e-5f);
    }
}

TEST(PostFilterSelector, CyclesAndTheRecordKeepsTheType) {
    CEngineValues values;
    CPostFilter filter(&values), other(&values);
    CLinkRecorder lamps;
    filter.connectAll(&lamps);
    const float sent[] = {0.5f, 1.0f, 0.0f};
    for (float s : sent) {
        // A negative value means step to the next type, not a knob position. The links then
        // receive half the type number, so 0.5, 1 and 0 stand for types 1, 2 and 0.
        filter.input(CPostFilter::kType, -1.0f);
        EXPECT_EQ(lamps.last[CPostFilter::kType], s);
    }
    filter.input(CPostFilter::kType, 1.0f);
    std::uint8_t bytes[CPostFilter::kRecordSize];
    CRecordWriter out(bytes, sizeof bytes);
    filter.writeRecord(out);
    EXPECT_EQ(bytes[0], 2);
    CRecordReader in(bytes, sizeof bytes);
    other.readRecord(in);
    EXPECT_EQ(other.type, CSvFilter::kBandPass);
    auto* snap = dynamic_cast<CPostFilterSnapshot*>(other.capture());
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->type, 2.0f);
}

} // namespace
