/*
 * Drives a sample slot from wave file to stored project record and checks what it reports on the
 * way. A load decodes the file, converts it to the engine rate, normalises it, derives beats and
 * tempo, and tells the connected sinks. Inputs then change repeats, offset, tempo and transport,
 * which in turn move the play position. The record tests write that state to bytes and read it
 * into a second slot, which must be given its plug-in file first because stored paths may be
 * relative to it.
 */
#include "platform/sys/file_dialog.h"
#include "platform/sys/message_box.h"
#include "platform/sys/paths.h"
#include "samples/sample_slot.h"
#include "tests/samples/recorder.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

using namespace wavtest;

namespace {

// A slot wired to engine values and with its outputs connected to recorders, so a test can compare
// the slot's state with what it sent out. Recorded messages are cleared on both sides of a test
// because they are shared by the process.
struct SlotFixture : ::testing::Test {
    SlotFixture() {
        context.values = &values;
        context.handshake = &handshake;
        context.syncToHost = &sync;
        slot.wire(context);
        sinks.display = &display;
        sinks.repeatsDisplay = &repeatsDisplay;
        sinks.tempoSink = &tempoSink;
        sinks.beatsSink = &beatsSink;
        sinks.offsetDisplay = &offsetDisplay;
        sinks.infoText = [this](const std::string& t) { info = t; };
        // The offset's parameter reports arrive at input 1 of the recorder, which is why the tests
        // read parameter.last(1).
        sinks.syncOffsetParameter.connect(&parameter, 1);
        slot.connect(sinks);
        vx::sys::clearRecordedMessages();
    }
    ~SlotFixture() override { vx::sys::clearRecordedMessages(); }

    // Writes a constant mono 16-bit file. Tests use the frame count to choose length and tempo:
    // 66150 frames at 44100 Hz last 1.5 seconds.
    std::string monoFile(const char* name, std::size_t frames, std::uint32_t rate = 44100,
                         std::int16_t v = 1000) {
        Format f;
        f.rate = rate;
        return temp.write(name, wav(f, constant16(frames, v)));
    }
    bool load(const std::string& path) { return slot.loadLoop(path, fileNamePart(path)); }
    static std::string fileNamePart(const std::string& p) { return p.substr(p.find_last_of("/\\") + 1); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : vx::sys::recordedMessages()) out.push_back(m.text);
        return out;
    }

    TempDir temp;
    CEngineValues values;
    CAudioHandshake handshake;
    std::atomic<bool> sync{false};
    CSlotContext context;
    CSlotSinks sinks;
    Recorder display, repeatsDisplay, tempoSink, beatsSink, offsetDisplay, parameter;
    std::string info;
    // Declared last and so destroyed first, while the values, sinks and recorders it was given
    // still exist.
    CSampleSlot slot;
};

// ---- tempo detection and the info text ----

TEST_F(SlotFixture, LoopLengthGivesPowerOfTwoBeatsAndTheTempoInTheWindow) {
    struct Case {
        double seconds;
        std::uint32_t frames;
        std::int32_t beats;
        float tempo;
        const char* text;
    };
    // The beat count is the power of two whose tempo falls in the window, which starts at 80 to
    // 160. For 1.5 seconds, 2 beats give 2 * 60 / 1.5 = 80 and 4 beats give 160. The answer is 2,
    // so the lower bound belongs to the window and the upper one does not.
    const Case cases[] = {
        {2.0, 88200, 4, 120.0f, "Playing: loop.wav, 4 beats at 120.00 bpm."},
        {1.5, 66150, 2, 80.0f, "Playing: loop.wav, 2 beats at 80.00 bpm."},
        {8.0, 352800, 16, 120.0f, "Playing: loop.wav, 16 beats at 120.00 bpm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(slot.loadLoop(monoFile("loop.wav", std::size_t(c.seconds * 44100)), "loop.wav"));
        EXPECT_EQ(slot.length(), c.frames);
        EXPECT_EQ(slot.beats(), c.beats);
        EXPECT_FLOAT_EQ(slot.loopTempo(), c.tempo);
        EXPECT_EQ(info, c.text);
        EXPECT_EQ(beatsSink.last(1), float(c.beats));
        // The speed ratio is playback tempo over loop tempo, with playback at its initial 120. A
        // loop at 80 is read 1.5 times as fast.
        EXPECT_FLOAT_EQ(slot.speedRatio(), 120.0f / c.tempo);
    }
}

TEST_F(SlotFixture, TempoWindowUpDoublesTheBeatsAndHalvesTheSpeedRatio) {
    ASSERT_TRUE(slot.loadLoop(monoFile("loop.wav", 66150), "loop.wav"));
    EXPECT_FLOAT_EQ(slot.speedRatio(), 1.5f);
    // Value 1 moves the window up an octave and 0 moves it down. The same 1.5 seconds are then
    // counted as 4 beats at 160, so the ratio falls to 120 / 160 = 0.75. The playback tempo itself
    // does not move.
    slot.input(CSampleSlot::kTempoWindow, 1.0f);
    EXPECT_EQ(slot.tempoWindowLow(), 160);
    EXPECT_EQ(slot.tempoWindowHigh(), 320);
    EXPECT_EQ(slot.beats(), 4);
    EXPECT_FLOAT_EQ(slot.loopTempo(), 160.0f);
    EXPECT_FLOAT_EQ(slot.playbackTempo(), 120.0f);
    EXPECT_FLOAT_EQ(slot.speedRatio(), 0.75f);
    EXPECT_EQ(info, "Playing: loop.wav, 4 beats at 160.00 bpm.");
    slot.input(CSampleSlot::kTempoWindow, 1.0f);
    EXPECT_EQ(slot.tempoWindowLow(), 160) << "the top window stays";
    // Three steps down from 160 would pass 40, so the last one has to stop at the bottom window,
    // 40 to 80.
    slot.input(CSampleSlot::kTempoWindow, 0.0f);
    slot.input(CSampleSlot::kTempoWindow, 0.0f);
    slot.input(CSampleSlot::kTempoWindow, 0.0f);
    EXPECT_EQ(slot.tempoWindowLow(), 40);
    EXPECT_EQ(slot.tempoWindowHigh(), 80);
    EXPECT_EQ(slot.beats(), 1);
    EXPECT_FLOAT_EQ(slot.loopTempo(), 40.0f);
}

// Digits beyond the wanted count are cut, not rounded: 99.999 with two decimals gives 99.99. A
// whole part of zero is left out, so 0.5 becomes .5 and 0 without decimals becomes an empty
// string.
TEST(FormatNumber, TruncatesAndDropsTheLeadingZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {120.0, 2, "120.00"},     {80.0, 2, "80.00"},   {4.0, 0, "4"},
        {0.5, 1, ".5"},           {0.0, 0, ""},         {99.999, 2, "99.99"},
        {1234.5678, 1, "1234.5"}, {160.0, 2, "160.00"}, {10.0, 0, "10"},
        {133.3333, 2, "133.33"},
    };
    for (const Case& c : cases) EXPECT_EQ(CSampleSlot::formatNumber(c.value, c.decimals), c.text) << c.value;
}

// ---- conversion ----

TEST_F(SlotFixture, DecodesEightAndSixteenBitSamplesAndNormalisesToThePeak) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        Bytes samples;
        std::vector<float> expected; // before the 0.99 / peak gain
    };
    const Case cases[] = {
        {"8-bit", 8, Bytes{128, 0, 255, 64}, {0.0f, -1.0f, 0.9921875f, -0.5f}},
        {"16-bit", 16, pcm16({0, 16384, -32768, 8192}), {0.0f, 0.5f, -1.0f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f;
        f.bits = c.bits;
        ASSERT_TRUE(load(temp.write("decode.wav", wav(f, c.samples))));
        ASSERT_EQ(slot.length(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(slot.leftData()[i], c.expected[i] * 0.99f);
        // Equal pointers, not just equal contents: a mono loop has no second array, so code that
        // frees or changes one side must allow for that.
        EXPECT_EQ(slot.leftData(), slot.rightData()) << "mono shares one array";
    }
}

// Wider samples land in the 16-bit range (full scale 1.0) before the same
// normalisation, keeping the resolution 16 bits would lose.
TEST_F(SlotFixture, WiderAndFloatSamplesDecodeToTheSameRangeAsSixteenBits) {
    // One step of a 24-bit sample, 2 to the power of -23. A 32-bit sample of 256 comes to the same
    // value, as 256 / 2^31 is also 2^-23.
    constexpr float lsb24 = 1.0f / 8388608.0f;
    struct Case {
        const char* name;
        std::uint16_t tag;
        std::uint16_t bits;
        std::uint16_t channels;
        std::uint16_t subFormat;
        Bytes samples;
        std::vector<float> left, right; // before the 0.99 / peak gain
        // The largest magnitude over both channels. One gain serves left and right, which keeps
        // their balance: in the 32-bit stereo case the left peak 0.25 also scales the right side.
        float peak;
        // The number of significant bits given in an extensible header. Just the 24-in-32 case
        // sets it; its samples still fill the container from the top, so 1 << 30 reads as 0.5.
        std::uint16_t validBits = 0;
    };
    // Samples are listed interleaved, while left and right hold the frames after splitting. Floats
    // beyond 1 are not clipped but scaled down by the peak: -4 with peak 4 becomes -0.99. NaN and
    // infinity turn into 0 and must not count for the peak, or the gain would silence or spoil the
    // rest of the file.
    const Case cases[] = {
        {"24-bit mono", 1, 24, 1, 1, pcm24({0, 1, -8388608, 4194304}), {0.0f, lsb24, -1.0f, 0.5f}, {}, 1.0f},
        {"24-bit stereo",
         1,
         24,
         2,
         1,
         pcm24({8388607, -2097152, -1, 0}),
         {8388607.0f * lsb24, -lsb24},
         {-0.25f, 0.0f},
         8388607.0f * lsb24},
        {"32-bit mono",
         1,
         32,
         1,
         1,
         pcm32({0, 256, -2147483647 - 1, 1 << 30}),
         {0.0f, lsb24, -1.0f, 0.5f},
         {},
         1.0f},
        {"32-bit stereo",
         1,
         32,
         2,
         1,
         pcm32({1 << 29, -(1 << 28), 0, 1 << 27}),
         {0.25f, 0.0f},
         {-0.125f, 0.0625f},
         0.25f},
        {"float mono",
         3,
         32,
         1,
         1,
         float32({0.0f, 0.25f, -0.5f, 1e-7f}),
         {0.0f, 0.25f, -0.5f, 1e-7f},
         {},
         0.5f},
        {"float above full scale",
         3,
         32,
         2,
         1,
         float32({2.0f, -0.5f, -4.0f, 1.0f}),
         {2.0f, -4.0f},
         {-0.5f, 1.0f},
         4.0f},
        {"float NaN and infinity are silence",
         3,
         32,
         1,
         1,
         float32({std::nanf(""), 0.5f, INFINITY, -INFINITY}),
         {0.0f, 0.5f, 0.0f, 0.0f},
         {},
         0.5f},
        {"extensible PCM 24",
         kExtensible,
         24,
         2,
         1,
         pcm24({4194304, -8388608, 0, 1}),
         {0.5f, 0.0f},
         {-1.0f, lsb24},
         1.0f},
        {"extensible PCM 24 in 32",
         kExtensible,
         32,
         1,
         1,
         pcm32({1 << 30, -(1 << 30), 0, 256}),
         {0.5f, -0.5f, 0.0f, lsb24},
         {},
         0.5f,
         24},
        {"extensible float",
         kExtensible,
         32,
         1,
         3,
         float32({0.125f, -0.25f, 0.0f, 0.0f}),
         {0.125f, -0.25f, 0.0f, 0.0f},
         {},
         0.25f},
        {"extensible 16-bit",
         kExtensible,
         16,
         1,
         1,
         pcm16({0, 16384, -32768, 8192}),
         {0.0f, 0.5f, -1.0f, 0.25f},
         {},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f;
        f.tag = c.tag;
        f.bits = c.bits;
        f.channels = c.channels;
        f.subFormat = c.subFormat;
        f.validBits = c.validBits;
        ASSERT_TRUE(load(temp.write("wide.wav", wav(f, c.samples)))) << messages().size();
        ASSERT_EQ(slot.length(), c.left.size());
        const float gain = 0.99f / c.peak;
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_FLOAT_EQ(slot.leftData()[i], c.left[i] * gain) << i;
        if (c.channels == 1) {
            EXPECT_EQ(slot.leftData(), slot.rightData()) << "mono shares one array";
        }
        for (std::size_t i = 0; i < c.right.size(); ++i)
            EXPECT_FLOAT_EQ(slot.rightData()[i], c.right[i] * gain) << i;
    }
    EXPECT_TRUE(messages().empty());
}

// The same frame dropping and repeating and the same floor as 16 bits: a
// 24-bit file holding a 16-bit file's values loads to the same frames.
TEST_F(SlotFixture, TwentyFourBitFilesResampleAndNormaliseLikeSixteenBitOnes) {
    std::vector<std::int16_t> ramp16;
    std::vector<std::int32_t> ramp24;
    for (int i = 0; i < 300; ++i) {
        ramp16.push_back(std::int16_t(i * 3 - 450));
        // Multiplying by 256 moves a 16-bit value into the top bits of 24, so v * 256 / 2^23
        // equals v / 2^15. Both files therefore hold the same fractions, and the comparison below
        // can ask for exact equality.
        ramp24.push_back((i * 3 - 450) * 256);
    }
    for (std::uint32_t rate : {22050u, 48000u, 44100u}) {
        SCOPED_TRACE(rate);
        Format f16, f24;
        f16.rate = f24.rate = rate;
        f24.bits = 24;
        ASSERT_TRUE(load(temp.write("r16.wav", wav(f16, pcm16(ramp16)))));
        // Copied out before the second load, since that load replaces the arrays that leftData()
        // points to.
        const std::vector<float> expected(slot.leftData(), slot.leftData() + slot.length());
        ASSERT_TRUE(load(temp.write("r24.wav", wav(f24, pcm24(ramp24)))));
        ASSERT_EQ(slot.length(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(slot.leftData()[i], expected[i]) << i;
    }
    Format quiet;
    quiet.bits = 24;
    ASSERT_TRUE(load(temp.write("whisper24.wav", wav(quiet, pcm24(std::vector<std::int32_t>(100, 256))))));
    EXPECT_FLOAT_EQ(slot.leftData()[50], 3.0517578125e-05f * 990.0f) << "the floor peak as for 16 bits";
}

TEST_F(SlotFixture, StereoFramesSplitIntoLeftAndRight) {
    Format f;
    f.channels = 2;
    ASSERT_TRUE(load(temp.write("stereo.wav", wav(f, pcm16({16384, -8192, 0, 4096})))));
    ASSERT_EQ(slot.length(), 2u);
    // The peak is 16384 / 32768 = 0.5 on the left. The right channel's -0.25 uses the same gain
    // and becomes -0.495.
    const float gain = 0.99f / 0.5f;
    EXPECT_FLOAT_EQ(slot.leftData()[0], 0.5f * gain);
    EXPECT_FLOAT_EQ(slot.rightData()[0], -0.25f * gain);
    EXPECT_FLOAT_EQ(slot.leftData()[1], 0.0f);
    EXPECT_FLOAT_EQ(slot.rightData()[1], 0.125f * gain);
}

// The gain is 0.99 divided by the peak, but the peak is taken as at least 0.001. That caps the
// gain at 990, so silence does not divide by zero and a file of ones stays at about 0.03 instead
// of being raised to 0.99.
TEST_F(SlotFixture, QuietFilesNormaliseWithTheFloorPeak) {
    ASSERT_TRUE(load(temp.write("silent.wav", wav(Format{}, constant16(100, 0)))));
    EXPECT_EQ(slot.leftData()[50], 0.0f);
    ASSERT_TRUE(load(temp.write("whisper.wav", wav(Format{}, constant16(100, 1)))));
    EXPECT_FLOAT_EQ(slot.leftData()[50], 3.0517578125e-05f * 990.0f);
}

TEST_F(SlotFixture, OtherRatesRepeatOrDropFramesWithoutInterpolation) {
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < 480; ++i) ramp.push_back(std::int16_t(i * 64));
    struct Case {
        std::uint32_t fileRate;
        std::uint32_t length;
    };
    // The length is frames * 44100 / file rate: 480 frames at 48000 Hz give 441, and at 22050 Hz
    // they give 960.
    const Case cases[] = {{22050, 960}, {48000, 441}, {44100, 480}, {11025, 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileRate);
        Format f;
        f.rate = c.fileRate;
        ASSERT_TRUE(load(temp.write("rate.wav", wav(f, pcm16(ramp)))));
        ASSERT_EQ(slot.length(), c.length);
        std::vector<float> expected;
        double source = 0.0;
        // The source position advances by this step and is cut to a whole frame. At 22050 Hz the
        // step is 0.5, so the frames read are 0, 0, 1, 1; at 48000 Hz it is about 1.088 and some
        // frames are skipped.
        const double step = double(c.fileRate) / 44100.0;
        for (std::uint32_t i = 0; i < c.length; ++i) {
            expected.push_back(float(int(source) * 64) * 3.0517578125e-05f);
            source += step;
        }
        // The peak comes from the converted frames, not from the file. At 48000 Hz the last frame
        // read is int(440 * 1.0884) = 478, so the file's loudest frame, 479, is dropped and must
        // not set the gain.
        const float gain = 0.99f / *std::max_element(expected.begin(), expected.end());
        for (std::uint32_t i = 0; i < c.length; ++i)
            ASSERT_FLOAT_EQ(slot.leftData()[i], expected[i] * gain) << i;
    }
    EXPECT_EQ(slot.leftData()[1], slot.leftData()[0]) << "22.05 kHz frames come twice";
}

// Conversion happens once, during the load: 100 frames at 44100 Hz become 200 at 88200 Hz. The
// slot does not follow a later change of the rate, so the loop has to be loaded again to match it.
TEST_F(SlotFixture, ALoopIsConvertedAtTheEngineRateOfItsLoad) {
    values.sampleRate.store(88200);
    ASSERT_TRUE(load(monoFile("a.wav", 100)));
    EXPECT_EQ(slot.length(), 200u);
    values.sampleRate.store(44100);
    EXPECT_EQ(slot.length(), 200u) << "a later rate change converts nothing";
}

// ---- failures ----

TEST_F(SlotFixture, EachFailureShowsItsMessageAndLeavesTheSlotUnloaded) {
    const std::string notLoadable = CSampleSlot::kNotLoadable;
    Format f64, f3ch, f8;
    f64.tag = 3;
    f64.bits = 64;
    f3ch.channels = 3;
    f8.bits = 8;
    Format rate0;
    rate0.rate = 0;
    Bytes truncated;
    putChunk(truncated, "fmt ", formatBody(Format{}));
    // The last argument is the size written into the chunk header. It claims 4000 bytes where
    // three samples take 6, so a loader that believed the header would read past the end.
    putChunk(truncated, "data", pcm16({1, 2, 3}), 4000);
    Bytes noData;
    putChunk(noData, "fmt ", formatBody(Format{}));
    Format align0;
    align0.blockAlign = 0;
    Format wide3ch, unknownGuid, padded24, float0;
    wide3ch.bits = 24;
    wide3ch.channels = 3;
    unknownGuid.tag = kExtensible;
    unknownGuid.bits = 24;
    unknownGuid.standardGuid = false;
    padded24.bits = 24;
    padded24.blockAlign = 4;
    float0.tag = 3;
    float0.bits = 32;
    float0.blockAlign = 0;
    Format f24;
    f24.bits = 24;
    Bytes truncated24;
    putChunk(truncated24, "fmt ", formatBody(f24));
    // Claims nearly 2 GB. The size has to be checked against the file itself before memory is set
    // aside or read.
    putChunk(truncated24, "data", pcm24({1, 2, 3}), 0x7FFFFFF8u);
    Format ext = unknownGuid;
    ext.standardGuid = true;
    Bytes onlyFormat;
    putChunk(onlyFormat, "fmt ", formatBody(ext));
    Bytes cutExtension = riff(onlyFormat);
    // Takes 20 bytes off the end of a file whose last chunk is the format chunk, so the extension
    // is cut short while its header still gives the full size.
    cutExtension.resize(cutExtension.size() - 20);
    struct Case {
        const char* name;
        Bytes file;
        bool missing;
        std::vector<std::string> texts; // "%" stands for the could-not-be-loaded text
    };
    const Case cases[] = {
        {"missing file", {}, true, {"open"}},
        {"not a RIFF file", Bytes(64, 'x'), false, {"open"}},
        {"no data chunk", riff(noData), false, {"open"}},
        {"64-bit float", wav(f64, Bytes(16, 1)), false, {"%"}},
        {"three channels", wav(f3ch, pcm16({1, 2, 3})), false, {"%"}},
        {"zero frames", wav(Format{}, Bytes{}), false, {"%"}},
        {"block alignment 0", wav(align0, pcm16({1, 2})), false, {"%"}},
        {"file rate 0", wav(rate0, pcm16({1, 2})), false, {"%"}},
        {"data chunk longer than the file", riff(truncated), false, {"%"}},
        {"24-bit, three channels", wav(wide3ch, pcm24({1, 2, 3})), false, {"%"}},
        {"extensible, unknown sub-format", wav(unknownGuid, pcm24({1, 2})), false, {"%"}},
        {"24-bit padded to 4 bytes", wav(padded24, pcm32({1 << 8, 2 << 8})), false, {"%"}},
        {"float, block align 0", wav(float0, float32({0.5f})), false, {"%"}},
        {"24-bit data chunk longer than the file", riff(truncated24), false, {"%"}},
        {"extensible format chunk cut short", cutExtension, false, {"open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vx::sys::clearRecordedMessages();
        const std::string path = c.missing ? utf8(temp.dir() / "gone.wav") : temp.write("bad.wav", c.file);
        EXPECT_FALSE(load(path));
        EXPECT_FALSE(slot.isLoaded());
        std::vector<std::string> expected;
        // Anything other than "%" stands for the message with the path, which can be built only
        // here because the path depends on the temporary folder.
        for (const std::string& t : c.texts)
            expected.push_back(t == "%" ? notLoadable : "Failed to open the wav file " + path + ".");
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(display.last(CSampleSlot::kDisplayLoaded), 0.0f);
    }
    ASSERT_FALSE(vx::sys::recordedMessages().empty());
    EXPECT_EQ(vx::sys::recordedMessages()[0].caption, CSampleSlot::kCaption);
}

// Running out of memory gives two messages in a fixed order, first the cause and then the general
// load failure. The limit counts converted frames, so 1001 frames at the engine rate are just
// above a limit of 1000.
TEST_F(SlotFixture, ALoopTooLongForMemoryFailsWithOutOfMemoryThenTheLoadMessage) {
    slot.setFrameLimit(1000);
    EXPECT_FALSE(load(monoFile("long.wav", 1001)));
    EXPECT_EQ(messages(), (std::vector<std::string>{CSampleSlot::kOutOfMemory, CSampleSlot::kNotLoadable}));
    vx::sys::clearRecordedMessages();
    // Goes back to the normal limit so that the next refusal comes from the conversion alone. The
    // frame count, 100000 * 44100 = 4410000000, does not fit in 32 bits; cut to 32 bits it would
    // look like some 115 million frames.
    slot.setFrameLimit(CSampleSlot::kDefaultFrameLimit);
    // 1 frame per second at 44.1 kHz would be 4.4 billion frames from 100000.
    EXPECT_FALSE(load(monoFile("slow.wav", 100000, 1)));
    EXPECT_EQ(messages(), (std::vector<std::string>{CSampleSlot::kOutOfMemory, CSampleSlot::kNotLoadable}));
}

// A failed load clears the loaded flag but leaves arrays and length alone. Callers must therefore
// ask isLoaded() and not test the pointer. readFrame does so and writes zeros over the ones put
// into l and r.
TEST_F(SlotFixture, AFailedLoadKeepsThePreviousArraysUntilTheNextGoodOne) {
    ASSERT_TRUE(load(monoFile("good.wav", 500)));
    const float* before = slot.leftData();
    Format f64;
    f64.tag = 3;
    f64.bits = 64;
    EXPECT_FALSE(load(temp.write("bad.wav", wav(f64, Bytes(32, 0)))));
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(slot.leftData(), before);
    EXPECT_EQ(slot.length(), 500u);
    float l = 1, r = 1;
    slot.readFrame(l, r);
    EXPECT_EQ(l, 0.0f) << "an unloaded slot is silent";
    ASSERT_TRUE(load(monoFile("other.wav", 300)));
    EXPECT_EQ(slot.length(), 300u);
}

// Quiet mode silences both failure paths, the missing file and the refused length, while the
// return value still tells the caller.
TEST_F(SlotFixture, AQuietSlotFailsWithoutMessages) {
    slot.setQuiet(true);
    EXPECT_FALSE(load(utf8(temp.dir() / "gone.wav")));
    slot.setFrameLimit(10);
    EXPECT_FALSE(load(monoFile("long.wav", 100)));
    EXPECT_TRUE(messages().empty());
}

// ---- master-section inputs ----

TEST_F(SlotFixture, RepeatButtonsCycleThroughPowersOfTwoAndWrap) {
    ASSERT_TRUE(load(monoFile("loop.wav", 88200)));
    const std::int32_t up[] = {2, 4, 8, 16, 1};
    for (std::int32_t r : up) {
        slot.input(CSampleSlot::kRepeats, 0.0f);
        EXPECT_EQ(slot.repeats(), r);
        EXPECT_EQ(repeatsDisplay.last(1), float(r));
        EXPECT_EQ(display.last(CSampleSlot::kDisplayRepeats), float(r));
        // The beats shown cover the whole run: 88200 frames are 4 beats, so 8 repeats show 32.
        EXPECT_EQ(beatsSink.last(1), float(4 * r));
    }
    slot.input(CSampleSlot::kRepeats, -1.0f);
    EXPECT_EQ(slot.repeats(), 16);
    slot.input(CSampleSlot::kRepeats, 3.0f);
    EXPECT_EQ(slot.repeats(), 3);
    slot.input(CSampleSlot::kRepeats, 0.0f);
    slot.input(CSampleSlot::kRepeats, -1.0f);
    EXPECT_EQ(slot.repeats(), 3) << "a value outside the cycle stays";
}

TEST_F(SlotFixture, ChangingRepeatsRestartsTheRun) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    slot.input(CSampleSlot::kRepeats, 4.0f);
    // 0.6 of 4 passes is 2.4, which puts the slot in pass 2 at frame 400. Changing the repeats
    // resets both parts, as the old counter could lie beyond a smaller count.
    slot.setPositionFraction(0.6);
    EXPECT_EQ(slot.repeatCounter(), 2);
    slot.input(CSampleSlot::kRepeats, 0.0f);
    EXPECT_EQ(slot.repeatCounter(), 0);
    EXPECT_EQ(slot.position(), 0.0);
}

TEST_F(SlotFixture, SyncOffsetStepsClampAndReportParameter49) {
    struct Case {
        float v;
        std::int32_t before;
        std::int32_t after;
    };
    // Values from 0 to 1 are scaled to 64 steps, so 0.5 sets 32. Two negative values are buttons:
    // -1 steps up and -2 steps down. Both the steps and a value such as 7 are held within 0 to 64.
    const Case cases[] = {{-2.0f, 0, 0}, {-1.0f, 64, 64}, {-2.0f, 5, 4}, {-1.0f, 5, 6},
                          {0.5f, 0, 32}, {1.0f, 0, 64},   {7.0f, 0, 64}, {0.0f, 9, 0}};
    for (const Case& c : cases) {
        // Sets the starting offset through the same input, for example 5 / 64, so a case does not
        // depend on the one before it.
        slot.input(CSampleSlot::kSyncOffset, float(c.before) / 64.0f);
        slot.input(CSampleSlot::kSyncOffset, c.v);
        EXPECT_EQ(slot.syncOffset(), c.after) << c.v << " from " << c.before;
        EXPECT_EQ(offsetDisplay.last(1), float(c.after));
        EXPECT_FLOAT_EQ(parameter.last(1), float(c.after) / 64.0f);
    }
}

TEST_F(SlotFixture, TempoButtonsClampAndAreIgnoredWhileSyncingToTheHost) {
    // Starts close to the limit so that one step up would pass 300 and must be cut to it. The
    // lower limit of 50 is tried the same way.
    slot.input(CSampleSlot::kSetTempo, 299.95f);
    slot.input(CSampleSlot::kTempoUp, 0.0f);
    EXPECT_EQ(slot.playbackTempo(), 300.0f);
    slot.input(CSampleSlot::kSetTempo, 50.05f);
    slot.input(CSampleSlot::kTempoDown, 0.0f);
    EXPECT_EQ(slot.playbackTempo(), 50.0f);
    EXPECT_EQ(tempoSink.last(1), 50.0f);
    // While the host gives the tempo, the step and original-tempo inputs must not alter the stored
    // one. Setting it directly still works and is still limited, so 400 becomes 300.
    sync.store(true);
    slot.input(CSampleSlot::kTempoUp, 0.0f);
    slot.input(CSampleSlot::kOriginal, 0.0f);
    EXPECT_EQ(slot.playbackTempo(), 50.0f);
    slot.input(CSampleSlot::kSetTempo, 400.0f);
    EXPECT_EQ(slot.playbackTempo(), 300.0f) << "set tempo works in both modes";
    sync.store(false);
    ASSERT_TRUE(load(monoFile("loop.wav", 66150)));
    // Takes over the loop's own tempo, here 2 beats in 1.5 seconds = 80, so the loop is read at
    // its recorded speed with ratio 1.
    slot.input(CSampleSlot::kOriginal, 0.0f);
    EXPECT_EQ(slot.playbackTempo(), 80.0f);
    EXPECT_EQ(slot.speedRatio(), 1.0f);
}

// Just 1 and 0 act on this input. The first 0 halts and keeps the position at 250; a 0 while
// already stopped goes back to the start. The order of the calls matters, because the same value
// does different things depending on the play state.
TEST_F(SlotFixture, PlayStartsStopPausesAndASecondStopRewinds) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    slot.input(CSampleSlot::kPlayStop, 1.0f);
    EXPECT_TRUE(slot.isPlaying());
    EXPECT_EQ(display.last(CSampleSlot::kDisplayPlaying), 1.0f);
    slot.setPositionFraction(0.25);
    slot.input(CSampleSlot::kPlayStop, 0.0f);
    EXPECT_FALSE(slot.isPlaying());
    EXPECT_EQ(slot.position(), 250.0) << "stop pauses";
    slot.input(CSampleSlot::kPlayStop, 0.0f);
    EXPECT_EQ(slot.position(), 0.0) << "stop while stopped rewinds";
    slot.input(CSampleSlot::kPlayStop, 0.5f);
    EXPECT_FALSE(slot.isPlaying()) << "other values do nothing";
}

// ---- positions ----

TEST_F(SlotFixture, PositionFractionRoundTripsForwardAndReverse) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    slot.input(CSampleSlot::kRepeats, 4.0f);
    struct Case {
        bool reverse;
        double v;
        std::int32_t counter;
        double position;
    };
    // The fraction covers the whole run of 4 passes of 1000 frames. For 0.3 that is frame 1200, so
    // pass 1 and frame 200. In reverse the same distance is counted from the end, 1000 - 200 =
    // 800, and a distance of 0 gives position 0, not 1000, which would be outside the loop.
    // Fractions outside 0 to 1 and NaN go to the start.
    const Case cases[] = {
        {false, 0.0, 0, 0.0},  {false, 0.3, 1, 200.0},  {false, 0.875, 3, 500.0},
        {true, 0.3, 1, 800.0}, {true, 0.875, 3, 500.0}, {true, 0.0, 0, 0.0},
        {false, 1.5, 0, 0.0},  {false, -0.2, 0, 0.0},   {false, std::nan(""), 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        slot.input(CSampleSlot::kReverse, c.reverse ? 1.0f : 0.0f);
        slot.setPositionFraction(c.v);
        EXPECT_EQ(slot.repeatCounter(), c.counter);
        EXPECT_EQ(slot.position(), c.position);
        // Rejected fractions and the two ends are left out, since an out-of-range value is moved
        // to the start and cannot be read back.
        if (c.v > 0.0 && c.v < 1.0) {
            EXPECT_NEAR(slot.positionFraction(), c.v, 1e-6);
        }
    }
    EXPECT_GT(display.count(CSampleSlot::kDisplayReverse), 0);
}

TEST_F(SlotFixture, ForwardReadingWrapsToZeroAndCountsPasses) {
    ASSERT_TRUE(load(monoFile("loop.wav", 66150))); // 2 beats at 80
    slot.input(CSampleSlot::kRepeats, 2.0f);
    slot.input(CSampleSlot::kSetTempo, 120.0f);
    ASSERT_EQ(slot.speedRatio(), 1.5f);
    // The run has 2 * 66150 = 132300 frames. Aiming at the middle of frame 1 keeps rounding from
    // landing on frame 0; the fraction is then cut to the whole frame 1.
    slot.setPositionFraction(1.5 / 132300.0);
    ASSERT_EQ(slot.position(), 1.0);
    float l, r;
    // At 1.5 frames per read, 44099 reads move 66148.5 frames, from 1 to 66149.5. That is the last
    // position inside the loop, so the next read must wrap.
    for (int i = 0; i < 44099; ++i) slot.readFrame(l, r);
    EXPECT_EQ(slot.position(), 66149.5);
    EXPECT_EQ(slot.repeatCounter(), 0);
    slot.readFrame(l, r);
    EXPECT_EQ(slot.position(), 0.0) << "66151 wraps to 0, the overshoot of 1 is dropped";
    EXPECT_EQ(slot.repeatCounter(), 1);
    slot.readFrame(l, r);
    EXPECT_EQ(slot.position(), 1.5);
    // These reads cover another 66150 frames, enough for one more wrap. The counter goes from 1 to
    // 2, which equals the repeats, and so returns to 0.
    for (int i = 0; i < 44100; ++i) slot.readFrame(l, r);
    EXPECT_EQ(slot.repeatCounter(), 0) << "the pass counter wraps at repeats";
}

// 88200 frames are 4 beats at 120, so the ratio is 1 and a read moves back by one frame. After
// frame 0 comes the last valid index, 88199. With one repeat the finished pass brings the counter
// back to 0.
TEST_F(SlotFixture, ReverseReadingRestartsAtTheLastFrame) {
    ASSERT_TRUE(load(monoFile("loop.wav", 88200)));
    slot.input(CSampleSlot::kReverse, 1.0f);
    slot.setPositionFraction(88199.5 / 88200.0); // frame 1 of the backwards pass
    ASSERT_EQ(slot.position(), 1.0);
    float l, r;
    slot.readFrame(l, r);
    EXPECT_EQ(slot.position(), 0.0);
    slot.readFrame(l, r);
    EXPECT_EQ(slot.position(), 88199.0);
    EXPECT_EQ(slot.repeatCounter(), 0);
}

TEST_F(SlotFixture, AudiblePositionLagsByTheLatencyAcrossPasses) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    slot.input(CSampleSlot::kRepeats, 4.0f);
    values.outputLatency.store(300);
    slot.setPositionFraction(0.3); // pass 1, frame 200
    // Position 1200 in the run less 300 frames of latency is 900, still in pass 0, and 900 / 4000
    // = 0.225. The latency is taken off in loop frames as it stands and is not multiplied by the
    // speed ratio.
    EXPECT_NEAR(slot.audiblePositionFraction(), (900.0 / 1000.0) / 4.0, 1e-6);
    slot.setPositionFraction(0.05); // pass 0, frame 200: back into pass 3
    // 200 - 300 = -100 falls before the start, so it is counted from the end of the run: 3900 /
    // 4000 = 0.975.
    EXPECT_NEAR(slot.audiblePositionFraction(), 0.25 * 0.9 + 0.75, 1e-6);
    values.outputLatency.store(0);
    slot.setPositionFraction(0.0);
    EXPECT_EQ(slot.audiblePositionFraction(), 0.0f);
    // A latency far longer than the run must still give a fraction from 0 to 0.999, whatever
    // number of passes it spans.
    values.outputLatency.store(2000000000);
    const float a = slot.audiblePositionFraction();
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 0.999f);
}

// ---- stored item and record ----

TEST_F(SlotFixture, SnapshotsCarryRepeatsAndOffset) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    slot.input(CSampleSlot::kRepeats, 8.0f);
    slot.input(CSampleSlot::kSyncOffset, 0.25f);
    CSnapshot* own = slot.capture();
    CSnapshot* copy = slot.clone(own);
    slot.apply(nullptr);
    EXPECT_EQ(slot.repeats(), 1);
    EXPECT_EQ(slot.syncOffset(), 0);
    CSnapshot* defaults = slot.capture();
    slot.apply(copy);
    EXPECT_EQ(slot.repeats(), 8);
    EXPECT_EQ(slot.syncOffset(), 16);
    EXPECT_EQ(beatsSink.last(1), 8.0f) << "one beat, eight repeats";
    slot.release(own);
    slot.release(defaults);
}

// Adds helpers for the fixed-size record. Its layout is tempo at byte 0, repeats at 4, offset at
// 8, the window bounds at 12 and 16, the absolute-path flag at 20, the path from 21 and the file
// name from 281.
struct RecordFixture : SlotFixture {
    std::vector<std::uint8_t> save(CSampleSlot& s) {
        // The fill value makes bytes that were not written differ from written zeros. The eight
        // spare bytes are cut off again once the length has been checked.
        std::vector<std::uint8_t> out(CSampleSlot::kRecordSize + 8, 0xEE);
        CRecordWriter w(out.data(), out.size());
        s.writeRecord(w);
        EXPECT_EQ(w.written(), std::size_t(CSampleSlot::kRecordSize));
        out.resize(CSampleSlot::kRecordSize);
        return out;
    }
    // Reads a text field up to its terminating zero, so it must not be used on the damaged record
    // below, which has none.
    static std::string field(const std::vector<std::uint8_t>& r, std::size_t at) {
        return std::string(reinterpret_cast<const char*>(r.data() + at));
    }
};

TEST_F(RecordFixture, RecordStoresAPathRelativeToThePluginAndRestoresTheLoop) {
    const std::string path = temp.write("loops/drums.wav", wav(Format{}, constant16(66150, 500)));
    // The plug-in file need not exist. Its folder is all that is used, and from plug to loops the
    // stored path climbs one level.
    slot.setPluginFile(utf8(temp.dir() / "plug" / "Vornix VSTi.so"));
    ASSERT_TRUE(slot.loadLoop(path, "drums.wav"));
    slot.input(CSampleSlot::kRepeats, 2.0f);
    slot.input(CSampleSlot::kSyncOffset, 3.0f / 64.0f);
    slot.input(CSampleSlot::kTempoWindow, 1.0f);
    slot.input(CSampleSlot::kSetTempo, 133.5f);
    const auto record = save(slot);
    CRecordReader peek(record.data(), record.size());
    EXPECT_EQ(peek.f32(), 133.5f);
    EXPECT_EQ(peek.i32(), 2);
    EXPECT_EQ(peek.i32(), 3);
    EXPECT_EQ(peek.i32(), 160);
    EXPECT_EQ(peek.i32(), 320);
    EXPECT_EQ(peek.u8(), 0) << "relative";
#ifdef _WIN32
    EXPECT_EQ(field(record, 21), "..\\loops\\drums.wav");
#else
    EXPECT_EQ(field(record, 21), "../loops/drums.wav");
#endif
    EXPECT_EQ(field(record, 281), "drums.wav");

    CSampleSlot restored;
    restored.wire(context);
    Recorder tempo;
    CSlotSinks s;
    s.tempoSink = &tempo;
    restored.connect(s);
    // Must come before readRecord, because the relative path in the record is resolved against
    // this folder during the read.
    restored.setPluginFile(utf8(temp.dir() / "plug" / "Vornix VSTi.so"));
    CRecordReader in(record.data(), record.size());
    restored.readRecord(in);
    EXPECT_EQ(in.remaining(), 0u);
    ASSERT_TRUE(restored.isLoaded());
    EXPECT_EQ(restored.name(), "drums.wav");
    EXPECT_EQ(restored.repeats(), 2);
    EXPECT_EQ(restored.syncOffset(), 3);
    // The window has to be restored before the loop is analysed. With the initial 80 to 160 window
    // the same 66150 frames would count as 2 beats.
    EXPECT_EQ(restored.beats(), 4) << "the restored window 160/320 is used";
    EXPECT_FLOAT_EQ(restored.speedRatio(), 133.5f / 160.0f);
    EXPECT_EQ(tempo.last(1), 133.5f);
}

TEST_F(RecordFixture, PathsWithoutARelativeFormAreStoredAsTheyAre) {
    // The plug-in named without a root: nothing is relative to it.
    slot.setPluginFile("Vornix VSTi.so");
    const std::string path = monoFile("abs.wav", 100);
    ASSERT_TRUE(load(path));
    const auto record = save(slot);
    // Flag 1 means the path is stored in full. The second slot names a different plug-in file and
    // still finds the loop, so the folder plays no part.
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(field(record, 21), path);
    CSampleSlot restored;
    restored.setPluginFile("elsewhere/other.so");
    CRecordReader in(record.data(), record.size());
    restored.readRecord(in);
    EXPECT_TRUE(restored.isLoaded());
    EXPECT_EQ(restored.path(), path);
}

TEST_F(RecordFixture, AnEmptyOrDamagedPathLoadsNothing) {
    const auto empty = save(slot);
    EXPECT_EQ(field(empty, 21), "");
    CSampleSlot restored;
    CRecordReader in(empty.data(), empty.size());
    restored.readRecord(in);
    EXPECT_FALSE(restored.isLoaded());

    auto damaged = empty;
    damaged[20] = 1;
    // Fills the 260 bytes of the path field without a terminating zero. Reading on would run into
    // the name field, so the path is treated as absent: no load is tried and no message appears.
    for (std::size_t i = 21; i < 281; ++i) damaged[i] = 'a';
    CRecordReader in2(damaged.data(), damaged.size());
    restored.readRecord(in2);
    EXPECT_FALSE(restored.isLoaded());
    EXPECT_TRUE(messages().empty()) << "an unterminated path names no file to complain about";
}

#ifndef _WIN32
// Windows keeps paths this long out of reach of the plain file calls, so the
// case is made on POSIX systems only.
TEST_F(RecordFixture, APathTooLongForTheRecordIsNeverCutIntoAnotherName) {
    // Thirteen folder names of 24 characters make 312, more than the 260-byte field can hold. The
    // relative form from /nowhere only adds to that. Storing nothing loses the loop, but a
    // shortened path might open a different file.
    std::string deep;
    while (deep.size() < 300) deep += "folder-with-a-long-name/";
    const std::string path = temp.write(deep + "x.wav", wav(Format{}, constant16(100, 9)));
    // A short prefix of the path also names a file that must never be loaded instead.
    slot.setPluginFile("/nowhere/plug.so");
    ASSERT_TRUE(load(path));
    const auto record = save(slot);
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(field(record, 21), "") << "no relative or absolute form fits: nothing is stored";
    CSampleSlot restored;
    restored.setPluginFile("/nowhere/plug.so");
    CRecordReader in(record.data(), record.size());
    restored.readRecord(in);
    EXPECT_FALSE(restored.isLoaded());
}
#endif

TEST_F(RecordFixture, AnEmptyRecordEmptiesASlotThatHeldALoop) {
    // Another project's state, whose slot held nothing, over a loaded slot.
    CSampleSlot empty;
    const auto record = save(empty);
    ASSERT_TRUE(load(monoFile("earlier.wav", 1000)));
    CRecordReader in(record.data(), record.size());
    // An empty path in a record is an instruction to unload, not a field to skip. The old path and
    // name must go as well, or the next save would write them into this project.
    slot.readRecord(in);
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(display.last(CSampleSlot::kDisplayLoaded), 0.0f);
    const auto next = save(slot);
    EXPECT_EQ(field(next, 21), "") << "the earlier project's loop is not saved into this one";
    EXPECT_EQ(field(next, 281), "");
}

TEST_F(RecordFixture, AShortRecordChangesNothing) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    auto record = save(slot);
    // Cuts the record inside the name field. The numbers and the whole path lie before byte 300,
    // yet nothing may be loaded, so the read has to succeed in full before its contents are used.
    record.resize(300);
    CSampleSlot restored;
    CRecordReader in(record.data(), record.size());
    restored.readRecord(in);
    EXPECT_TRUE(in.failed());
    EXPECT_FALSE(restored.isLoaded());
    EXPECT_EQ(restored.repeats(), 1);
}

TEST_F(RecordFixture, GarbageNumbersInARecordAreBroughtIntoRange) {
    ASSERT_TRUE(load(monoFile("loop.wav", 1000)));
    auto record = save(slot);
    // Overwrites just the five numbers in the first 20 bytes; flag, path and name stay valid, so
    // the loop still loads. NaN falls back to tempo 120, repeats -5 become 1, offset 1000 becomes
    // 64, and window bounds of 0 and -7 must not upset the beat count.
    CRecordWriter w(record.data(), 20);
    w.f32(std::nanf(""));
    w.i32(-5);
    w.i32(1000);
    w.i32(0);
    w.i32(-7);
    CSampleSlot restored;
    CRecordReader in(record.data(), record.size());
    restored.readRecord(in);
    EXPECT_EQ(restored.playbackTempo(), 120.0f);
    EXPECT_EQ(restored.repeats(), 1);
    EXPECT_EQ(restored.syncOffset(), 64);
    EXPECT_TRUE(restored.isLoaded());
    EXPECT_EQ(restored.beats(), 1);
    EXPECT_GE(restored.positionFraction(), 0.0f);
}

// ---- loops that moved ----

// A project saved with the plug-in in old/plug and its loop in old/loops,
// restored after the plug-in, the loops or both moved. Each file holds its
// own frame count, so the length tells which one was loaded.
TEST_F(RecordFixture, ARestoredLoopThatMovedIsFoundInKnownFoldersThenBesideThePlugin) {
    struct File {
        const char* at;
        std::size_t frames;
    };
    struct Case {
        const char* name;
        const char* plugin;              // the plug-in file at restore
        std::vector<File> files;         // present at restore
        std::vector<const char*> recent; // loop folders, most recent first
        std::uint32_t frames;            // 0: nothing loaded
        const char* foundIn;             // folder of the file loaded, or null when not moved
    };
    const Case cases[] = {
        {"nothing moved: the record wins over known folders",
         "old/plug",
         {{"old/loops/drums.wav", 1000}, {"other/drums.wav", 2000}},
         {"other"},
         1000,
         nullptr},
        {"plug-in moved", "new/plug", {{"old/loops/drums.wav", 1000}}, {"old/loops"}, 1000, "old/loops"},
        {"loops moved", "old/plug", {{"moved/drums.wav", 1500}}, {"unrelated", "moved"}, 1500, "moved"},
        {"both moved, loop beside the plug-in",
         "new/plug",
         {{"new/plug/drums.wav", 1200}},
         {},
         1200,
         "new/plug"},
        {"both moved, a known folder before the plug-in's",
         "new/plug",
         {{"library/drums.wav", 1300}, {"new/plug/drums.wav", 1200}},
         {"library"},
         1300,
         "library"},
        {"the most recent folder wins over an older one",
         "old/plug",
         {{"older/drums.wav", 1700}, {"recent/drums.wav", 1800}},
         {"recent", "older"},
         1800,
         "recent"},
        {"nothing found", "new/plug", {{"elsewhere/other.wav", 900}}, {"elsewhere", "missing"}, 0, nullptr},
    };
    auto at = [&](const char* relative) { return utf8((temp.dir() / relative).make_preferred()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder for the next case; a file left by an earlier one could be found and
        // hide a failure.
        std::filesystem::remove_all(temp.dir());
        std::filesystem::create_directories(temp.dir());
        const std::string original = temp.write("old/loops/drums.wav", wav(Format{}, constant16(1000, 500)));
        CSampleSlot saved;
        saved.setPluginFile(at("old/plug") + "/Vornix VSTi.so");
        ASSERT_TRUE(saved.loadLoop(original, "drums.wav"));
        const auto record = save(saved);
        // The original was needed just to make the record. A case in which nothing moved lists the
        // file again and so puts it back.
        std::filesystem::remove(original);
        for (const File& f : c.files) temp.write(f.at, wav(Format{}, constant16(f.frames, 500)));

        std::vector<std::string> recent;
        for (const char* r : c.recent) recent.push_back(at(r));
        std::vector<std::string> reported;
        // A copy with its own callbacks, so the fixture's slot and context keep theirs.
        CSlotContext moved = context;
        moved.recentLoopFolders = [&] { return recent; };
        moved.loopFolderUsed = [&](const std::string& folder) { reported.push_back(folder); };
        CSampleSlot restored;
        restored.wire(moved);
        Recorder shown;
        std::string text;
        CSlotSinks s;
        s.display = &shown;
        s.infoText = [&](const std::string& t) { text = t; };
        restored.connect(s);
        restored.setPluginFile(at(c.plugin) + "/Vornix VSTi.so");
        vx::sys::clearRecordedMessages();
        CRecordReader in(record.data(), record.size());
        restored.readRecord(in);
        EXPECT_EQ(in.remaining(), 0u);

        if (c.frames == 0) {
            EXPECT_FALSE(restored.isLoaded());
            // Resolves the stored ../loops/drums.wav against the plug-in's present folder, which
            // gives new/loops and not the old place.
            const std::string named = vx::sys::combinePath(at(c.plugin), "../loops/drums.wav");
            EXPECT_EQ(messages(), std::vector<std::string>{"Failed to open the wav file " + named + "."})
                << "the place the record names";
            EXPECT_TRUE(reported.empty());
            continue;
        }
        ASSERT_TRUE(restored.isLoaded());
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(restored.length(), c.frames);
        EXPECT_EQ(restored.name(), "drums.wav");
        EXPECT_EQ(restored.foundElsewhere(), c.foundIn != nullptr);
        const std::string folder = c.foundIn ? at(c.foundIn) : at("old/loops");
        EXPECT_EQ(restored.path(), vx::sys::combinePath(folder, "drums.wav"));
        EXPECT_EQ(reported, std::vector<std::string>{folder}) << "the folder joins the known ones";
        if (c.foundIn) {
            const std::string note = " bpm. Found elsewhere: " + folder;
            // The loops in the table have 900 to 2000 frames, far shorter than a beat in the tempo
            // window, so the count stays at its minimum of 1. The tempo differs by length and is
            // left out of the comparison.
            EXPECT_EQ(text.rfind("Playing: drums.wav, 1 beats at ", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with(note)) << text;
        } else {
            EXPECT_EQ(text.find("elsewhere"), std::string::npos) << text;
        }

        // The next state names the new place, in the same 541 bytes.
        const auto again = save(restored);
        // This slot is not wired and so has no known folders. It can reach the loop in a library
        // folder just through the path that was saved again.
        CSampleSlot next;
        next.setPluginFile(at(c.plugin) + "/Vornix VSTi.so");
        CRecordReader in2(again.data(), again.size());
        next.readRecord(in2);
        ASSERT_TRUE(next.isLoaded());
        EXPECT_EQ(next.path(), restored.path());
        EXPECT_FALSE(next.foundElsewhere()) << "found where the record says";
    }
}

TEST_F(SlotFixture, LoadsReportTheirFolderButThePreviewDoesNot) {
    std::vector<std::string> reported;
    // The callback is set after the fixture has wired the slot, so the slot is wired a second
    // time.
    context.loopFolderUsed = [&](const std::string& folder) { reported.push_back(folder); };
    slot.wire(context);
    ASSERT_TRUE(load(temp.write("kits/a.wav", wav(Format{}, constant16(100, 9)))));
    EXPECT_FALSE(load(utf8(temp.dir() / "kits" / "gone.wav")));
    EXPECT_EQ(reported, std::vector<std::string>{utf8(temp.dir() / "kits")}) << "only loads that worked";
    // A quiet slot loads as usual but does not report the folder, so browsing through files does
    // not change the list of known folders.
    slot.setQuiet(true);
    ASSERT_TRUE(load(temp.write("browse/b.wav", wav(Format{}, constant16(100, 9)))));
    EXPECT_EQ(reported.size(), 1u);
}

// ---- dialog ----

TEST_F(SlotFixture, LoadButtonRunsTheDialogAndLoadsTheChosenFile) {
    const std::string path = monoFile("chosen.wav", 1000);
    vx::sys::clearFileDialogRecord();
    // The script has no selections, just the result. It is queued first because the dialog runs
    // and closes within the input call.
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kOk, path, "chosen.wav"}});
    slot.input(CSampleSlot::kLoad, 0.0f);
    EXPECT_TRUE(slot.isLoaded());
    EXPECT_EQ(slot.name(), "chosen.wav");
    EXPECT_EQ(display.last(CSampleSlot::kDisplayLoaded), 1.0f);
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kCancelled, "", ""}});
    EXPECT_TRUE(slot.chooseAndLoad()) << "cancel keeps the loaded state";
    // Unlike cancel, a dialog that fails returns false even though a loop is still held from
    // before.
    vx::sys::queueFileDialogScript({{}, {vx::sys::FileDialogResult::kFailed, "", ""}});
    EXPECT_FALSE(slot.chooseAndLoad());
    EXPECT_EQ(vx::sys::openedFileDialogs(), 3);
    vx::sys::clearFileDialogRecord();
}

// The loop tempo of 80 outlives the reset, so the ratio is worked out again from the restored
// playback tempo: 120 / 80 = 1.5.
TEST_F(SlotFixture, ResetReturnsToTempo120RepeatsOneStoppedAndUnloaded) {
    ASSERT_TRUE(load(monoFile("loop.wav", 66150)));
    slot.input(CSampleSlot::kRepeats, 4.0f);
    slot.input(CSampleSlot::kSetTempo, 200.0f);
    slot.input(CSampleSlot::kPlayStop, 1.0f);
    slot.resetSlot();
    EXPECT_EQ(slot.playbackTempo(), 120.0f);
    EXPECT_FLOAT_EQ(slot.speedRatio(), 1.5f);
    EXPECT_EQ(slot.repeats(), 1);
    EXPECT_FALSE(slot.isPlaying());
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_NE(slot.leftData(), nullptr) << "the arrays stay until the next load";
}

} // namespace
