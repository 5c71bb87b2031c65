// The block chain works in runs between control ticks and due events, with
// both channels side by side; the reference below is the chain as it was
// written first, one sample at a time through the modules' own steps. For
// every host parameter at several values, with notes, the sustain pedal,
// program changes morphing between stored patterns and the three playback
// modes, both must give the same output bit for bit.
#include "engine/block_chain.h"
#include "engine/block_context.h"
#include "engine/denormal_guard.h"
#include "engine/engine.h"
#include "engine/transport.h"
#include "formats/vst2/vst_plugin.h"
#include "instrument/midi_input.h"
#include "tests/midi/midi_events.h"
#include "tests/support/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vxtest::playingHost;
vst2::VstTimeInfo& gTime = vxtest::hostTime;

// ---- the per-sample reference ----

void referenceSample(CEngine& e, CBlockContext& c, const CChainBlock& b, float& outL, float& outR) {
    float mixL = 0.0f, mixR = 0.0f;
    for (int k = 0; k < CBlockContext::kMaxActiveLoops && c.activeLoops[k]; ++k) {
        float fl = 0.0f, fr = 0.0f;
        c.activeLoops[k]->readFrame(fl, fr);
        mixL += fl * c.activeGains[k];
        mixR += fr * c.activeGains[k];
    }
    if (!b.gateOpen) mixL = mixR = 0.0f;
    if (!c.soundActive && !b.gateOpen) {
        outL = mixL;
        outR = mixR;
        return;
    }
    CEngineModules& m = e.modules;
    m.envFilterLeft.feed(mixL);
    m.envFilterRight.feed(mixR);
    float l = m.synthLeft.step(mixL);
    float r = m.synthRight.step(mixR);
    if (b.series) {
        l = m.envFilterLeft.process(l);
        r = m.envFilterRight.process(r);
        m.lfoFilter.process(l, r);
        l = std::clamp(l, -1.0f, 1.0f);
        r = std::clamp(r, -1.0f, 1.0f);
    } else {
        const float el = m.envFilterLeft.process(l);
        const float er = m.envFilterRight.process(r);
        m.lfoFilter.process(l, r);
        l = (el + std::clamp(l, -1.0f, 1.0f)) * 0.5f;
        r = (er + std::clamp(r, -1.0f, 1.0f)) * 0.5f;
    }
    l = m.postFilterLeft.process(l);
    r = m.postFilterRight.process(r);
    l = m.distortionLeft.process(l);
    r = m.distortionRight.process(r);
    l = m.flangerLeft.process(l);
    r = m.flangerRight.process(r);
    m.pingPongDelay.process(l, r);
    l = b.inputVolume * mixL + l * b.processedVolume;
    r = b.inputVolume * mixR + r * b.processedVolume;
    bool clamped = false;
    for (float* v : {&l, &r}) {
        if (*v > 1.0f) {
            clamped = true;
            *v = 1.0f;
        } else if (*v < -1.0f) {
            clamped = true;
            *v = -1.0f;
        }
    }
    constexpr float kQuiet = 3.3333334e-5f;
    const bool quiet = l > -kQuiet && l < kQuiet && r > -kQuiet && r < kQuiet;
    if (clamped || !quiet) {
        c.silenceCounter = 0;
    } else if (c.silenceCounter++ > 100 && !e.noteDown()) {
        c.soundActive = false;
    }
    l *= b.volumeLeft;
    r *= b.volumeRight;
    e.meter.add(l, r);
    outL = l;
    outR = r;
}

void referenceBlock(CEngine& e, CBlockContext& c, CEventSink* sink, float** out, std::int32_t frames) {
    ASSERT_TRUE(e.handshake.beginBlock());
    CDenormalGuard guard;
    c.engine = &e;
    const CTransportBlock t = CTransport::beginBlock(e, c, frames);
    if (!c.bound) e.bindContext(c);
    c.currentLoop = e.currentLoop(t.previewActive);
    c.events.sort();
    if (!t.playing || t.previewActive || e.bypassSwitchOn()) {
        // Not playing (the first block, before the host's position moves),
        // or a path the runs leave as it was: frame by frame either way.
        ASSERT_FALSE(t.playing) << "the cases here play the full chain";
        for (std::int32_t i = 0; i < frames; ++i) {
            c.sampleIndex = i;
            c.events.dispatch(i, sink);
            out[0][i] = out[1][i] = 0.0f;
        }
        e.meter.idle();
    } else {
        const CChainBlock b = e.beginChainBlock(c, t.previewActive);
        for (std::int32_t i = 0; i < frames; ++i) {
            c.sampleIndex = i;
            c.events.dispatch(i, sink);
            if (c.tickDue()) e.controlTick(c, true);
            referenceSample(e, c, b, out[0][i], out[1][i]);
        }
    }
    c.events.endBlock(frames);
    e.handshake.endBlock();
}

// ---- the rig ----

class OrderRig {
public:
    OrderRig() : plugin(std::make_unique<CVstPlugin>(playingHost)) {
        plugin->setSampleRate(44100.0f);
        engine().random.seed(7);
        sink.bind(&engine().midiTargets);
        const std::string path = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
        loaded = engine().loops.bank.currentSlot()->loadLoop(path, "demo_loop.wav");
    }
    CEngine& engine() { return plugin->getEngine(); }

    void block(std::vector<float>& l, std::vector<float>& r, std::int32_t frames, vxtest::EventList* events,
               bool reference) {
        gTime = {};
        gTime.samplePos = double(position);
        gTime.sampleRate = 44100.0;
        gTime.ppqPos = double(position) / 22050.0;
        gTime.tempo = 120.0;
        gTime.flags = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstTransportPlaying;
        const std::size_t at = l.size();
        l.resize(at + std::size_t(frames), 0.0f);
        r.resize(at + std::size_t(frames), 0.0f);
        float* outs[2] = {l.data() + at, r.data() + at};
        if (events && events->size() > 0) context.events.setPending(events->view());
        if (reference)
            referenceBlock(engine(), context, &sink, outs, frames);
        else
            CBlockChain::run(engine(), context, &sink, outs, frames, true);
        position += frames;
    }

    std::unique_ptr<CVstPlugin> plugin;
    CBlockContext context;
    CMidiInput sink;
    bool loaded = false;
    std::int64_t position = 0;
};

// Every effect audible, two patterns stored that differ everywhere, morph on.
void prepare(OrderRig& rig, std::uint32_t seed) {
    CVstPlugin& p = *rig.plugin;
    CEngine& e = rig.engine();
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    e.patterns.setMorphEnabled(false);
    e.patterns.selectPattern(1);
    for (std::int32_t k = 2; k <= 48; ++k)
        if (k != 33) p.setParameter(k, unit(gen));
    p.setParameter(13, 0.5f);
    p.setParameter(16, 0.6f);
    p.setParameter(37, 0.4f);
    e.patterns.storeCurrent();
    e.patterns.selectPattern(0);
    p.setParameter(13, 0.4f);
    p.setParameter(16, 0.7f);
    p.setParameter(37, 0.3f);
    e.modules.postFilterCurve.input(CPostFilterCurve::kRandomize, 1.0f);
    e.patterns.storeCurrent();
    e.patterns.setMorphDuration(CPatternStore::kMinMorphDuration);
    e.patterns.setMorphEnabled(true);
}

// Notes, pedal and program changes at positions that fall before, on and
// past ticks and block ends; the same list for both orders.
vxtest::EventList eventsFor(int block, std::int32_t frames) {
    vxtest::EventList list;
    const int key = 36 + (block * 7) % 40;
    switch (block % 6) {
    case 0:
        list.note(0, key, 100).note(frames / 3, key + 5, 90);
        break;
    case 1:
        list.noteOff(frames - 1, key).controller(frames / 2, 64, 127);
        break;
    case 2:
        list.add(vxtest::midiEvent(frames / 4, 0xC0, block % 4 == 2 ? 1 : 0, 0)).note(frames / 4, key, 80);
        break;
    case 3:
        list.controller(1, 64, 0).noteOff(frames / 5, key).noteOff(frames / 5, key + 5);
        list.note(frames + 3, key, 70);
        break;
    case 4:
        list.controller(frames - 2, 126, 0).note(-1, key + 2, 60);
        break;
    default:
        break;
    }
    return list;
}

struct Output {
    std::vector<float> left, right;
};

// Renders the same session through both orders; changes holds (parameter,
// value) pairs applied one after another, each followed by some blocks.
void expectSameOutput(int parameter, const std::vector<float>& values, std::int32_t mode, bool series) {
    static const std::int32_t kBlocks[] = {512, 37, 1, 258, 64, 300, 259, 2, 128, 511};
    OrderRig runs, reference;
    ASSERT_TRUE(runs.loaded && reference.loaded);
    Output out[2];
    OrderRig* rigs[2] = {&runs, &reference};
    for (int which = 0; which < 2; ++which) {
        OrderRig& rig = *rigs[which];
        prepare(rig, 1000u + std::uint32_t(parameter));
        rig.engine().playbackMode = mode;
        rig.plugin->setParameter(33, series ? 1.0f : 0.0f);
        int blockNumber = 0;
        for (float v : values) {
            rig.plugin->setParameter(parameter, v);
            for (int k = 0; k < 20; ++k, ++blockNumber) {
                const std::int32_t frames = kBlocks[std::size_t(blockNumber) % std::size(kBlocks)];
                vxtest::EventList events = eventsFor(blockNumber, frames);
                rig.block(out[which].left, out[which].right, frames, &events, which == 1);
                // Parameter 50 recalls (and morphs to) the other pattern now and then.
                if (blockNumber % 17 == 16)
                    rig.plugin->setParameter(50, blockNumber % 34 == 16 ? 1.0f / 24 : 0.0f);
            }
        }
    }
    ASSERT_EQ(out[0].left.size(), out[1].left.size());
    std::size_t firstDifference = out[0].left.size();
    for (std::size_t i = 0; i < out[0].left.size(); ++i) {
        if (std::memcmp(&out[0].left[i], &out[1].left[i], sizeof(float)) != 0 ||
            std::memcmp(&out[0].right[i], &out[1].right[i], sizeof(float)) != 0) {
            firstDifference = i;
            break;
        }
    }
    EXPECT_EQ(firstDifference, out[0].left.size())
        << "parameter " << parameter << ", mode " << mode << ", series " << series << ": runs "
        << out[0].left[std::min(firstDifference, out[0].left.size() - 1)] << " against per sample "
        << out[1].left[std::min(firstDifference, out[0].left.size() - 1)];
    float peak = 0.0f;
    for (float x : out[0].left) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.0f) << "parameter " << parameter << " rendered silence only";
}

// Parameters the full chain can run with at any value: bypass (1) and the
// slot selection (51, an empty slot) leave the full chain; series/parallel
// (33) is set per case.
bool keepsTheFullChain(int parameter) {
    return parameter != 1 && parameter != 33 && parameter != 51;
}

TEST(ChainOrder, EveryParameterAtSeveralValuesMatchesThePerSampleOrder) {
    const std::vector<float> values = {0.0f, 0.3f, 0.65f, 1.0f};
    for (int parameter = 0; parameter < 52; ++parameter) {
        if (!keepsTheFullChain(parameter)) continue;
        expectSameOutput(parameter, values, parameter % 3, parameter % 2 == 0);
    }
}

TEST(ChainOrder, SeriesAndParallelInEveryPlaybackModeMatchThePerSampleOrder) {
    for (std::int32_t mode : {CEngine::kNotesDown, CEngine::kAlways, CEngine::kSustainPedal})
        for (bool series : {true, false}) expectSameOutput(33, {series ? 1.0f : 0.0f}, mode, series);
}

// Notes-down mode with the gate closed: the silence detection stops the chain
// at a sample inside a run, and the modules must stand exactly where the
// per-sample order left them when the next note opens the gate again.
TEST(ChainOrder, TheSilenceStopMatchesThePerSampleOrder) {
    static const std::int32_t kBlocks[] = {64, 37, 512, 1, 258, 100};
    OrderRig runs, reference;
    Output out[2];
    OrderRig* rigs[2] = {&runs, &reference};
    for (int which = 0; which < 2; ++which) {
        OrderRig& rig = *rigs[which];
        prepare(rig, 11u);
        rig.engine().playbackMode = CEngine::kNotesDown;
        rig.plugin->setParameter(2, 0.0f);
        rig.plugin->setParameter(13, 0.0f);
        rig.plugin->setParameter(16, 0.0f);
        for (int b = 0; b < 400; ++b) {
            const std::int32_t frames = kBlocks[std::size_t(b) % std::size(kBlocks)];
            // Quiet at first (the chain stops after 102 pairs), a note, then
            // its tail dies away until the chain stops again.
            vxtest::EventList events;
            if (b == 20 || b == 300) events.note(frames / 2, 60, 100);
            if (b == 40 || b == 320) events.noteOff(frames / 3, 60);
            rig.block(out[which].left, out[which].right, frames, &events, which == 1);
        }
        EXPECT_FALSE(rig.context.soundActive) << "the tail has died away";
    }
    EXPECT_EQ(0, std::memcmp(out[0].left.data(), out[1].left.data(), out[0].left.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(out[0].right.data(), out[1].right.data(), out[0].right.size() * sizeof(float)));
    float peak = 0.0f;
    for (float x : out[0].left) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.0f);
}

// The runs work several samples at a time and each stage a few samples
// ahead of the next: block sizes that leave odd remainders at run and tick
// ends, the very first blocks of an instance, and a tail dying away with the
// gate closed until the silence stop, each against the per-sample order.
TEST(ChainOrder, RunEdgesMatchThePerSampleOrder) {
    enum class Play { kFresh, kEvents, kQuietTail };
    struct Case {
        const char* name;
        std::vector<std::int32_t> blocks;
        Play play;
        std::int32_t mode;
        bool series;
        int count;
    };
    const Case cases[] = {
        {"blocks of 1", {1}, Play::kEvents, CEngine::kAlways, true, 1200},
        {"blocks of 3", {3}, Play::kEvents, CEngine::kSustainPedal, false, 600},
        {"blocks of 63", {63}, Play::kEvents, CEngine::kAlways, false, 60},
        {"blocks of 257", {257}, Play::kEvents, CEngine::kNotesDown, true, 30},
        {"blocks of 259", {259}, Play::kEvents, CEngine::kAlways, true, 30},
        {"odd sizes mixed", {1, 3, 63, 257, 259}, Play::kEvents, CEngine::kAlways, false, 50},
        {"fresh instance, 1", {1}, Play::kFresh, CEngine::kAlways, true, 40},
        {"fresh instance, 63", {63}, Play::kFresh, CEngine::kAlways, true, 4},
        {"fresh instance, 259", {259}, Play::kFresh, CEngine::kAlways, true, 4},
        {"quiet tail, 3 and 257", {3, 257}, Play::kQuietTail, CEngine::kNotesDown, true, 300},
        {"quiet tail, 63 and 1", {63, 1, 259}, Play::kQuietTail, CEngine::kNotesDown, true, 300},
        {"quiet tail, parallel", {63, 1, 259}, Play::kQuietTail, CEngine::kNotesDown, false, 300},
    };
    for (const Case& k : cases) {
        OrderRig runs, reference;
        ASSERT_TRUE(runs.loaded && reference.loaded);
        Output out[2];
        OrderRig* rigs[2] = {&runs, &reference};
        for (int which = 0; which < 2; ++which) {
            OrderRig& rig = *rigs[which];
            if (k.play != Play::kFresh) prepare(rig, 23u);
            rig.engine().playbackMode = k.mode;
            rig.plugin->setParameter(33, k.series ? 1.0f : 0.0f);
            if (k.play == Play::kQuietTail) {
                rig.plugin->setParameter(2, 0.0f);
                rig.plugin->setParameter(13, 0.0f);
                rig.plugin->setParameter(16, 0.0f);
            }
            for (int b = 0; b < k.count; ++b) {
                const std::int32_t frames = k.blocks[std::size_t(b) % k.blocks.size()];
                vxtest::EventList events;
                if (k.play == Play::kEvents) events = eventsFor(b, frames);
                if (k.play == Play::kQuietTail && b == 11) events.note(frames / 2, 60, 100);
                if (k.play == Play::kQuietTail && b == 32) events.noteOff(frames / 2, 60);
                rig.block(out[which].left, out[which].right, frames, &events, which == 1);
            }
            if (k.play == Play::kQuietTail) {
                EXPECT_FALSE(rig.context.soundActive) << k.name << ": the tail died away";
            }
        }
        ASSERT_EQ(out[0].left.size(), out[1].left.size()) << k.name;
        std::size_t first = out[0].left.size();
        for (std::size_t i = 0; i < out[0].left.size() && first == out[0].left.size(); ++i)
            if (std::memcmp(&out[0].left[i], &out[1].left[i], sizeof(float)) != 0 ||
                std::memcmp(&out[0].right[i], &out[1].right[i], sizeof(float)) != 0)
                first = i;
        EXPECT_EQ(first, out[0].left.size()) << k.name << ": first difference at this frame";
        float peak = 0.0f;
        for (float x : out[0].left) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.0f) << k.name << " rendered silence only";
        EXPECT_EQ(runs.engine().meter.peakLeft.load(), reference.engine().meter.peakLeft.load()) << k.name;
        EXPECT_EQ(runs.engine().meter.peakRight.load(), reference.engine().meter.peakRight.load()) << k.name;
    }
}

// The filter types the lanes do not cover: left and right of different types
// and types out of range run through the modules' own steps.
TEST(ChainOrder, MismatchedAndDamagedFilterTypesMatchThePerSampleOrder) {
    struct Case {
        std::int32_t envLeft, envRight, postLeft, postRight;
    };
    const Case cases[] = {{0, 1, 2, 2}, {2, 2, 0, 1}, {7, 7, 0, 0}, {1, 1, -3, -3}};
    for (const Case& k : cases) {
        OrderRig runs, reference;
        Output out[2];
        OrderRig* rigs[2] = {&runs, &reference};
        for (int which = 0; which < 2; ++which) {
            OrderRig& rig = *rigs[which];
            prepare(rig, 5u);
            CEngineModules& m = rig.engine().modules;
            for (int b = 0; b < 40; ++b) {
                m.envFilterLeft.type = k.envLeft;
                m.envFilterRight.type = k.envRight;
                m.postFilterLeft.type = k.postLeft;
                m.postFilterRight.type = k.postRight;
                vxtest::EventList events = eventsFor(b, 300);
                rig.block(out[which].left, out[which].right, 300, &events, which == 1);
            }
        }
        EXPECT_EQ(0, std::memcmp(out[0].left.data(), out[1].left.data(), out[0].left.size() * sizeof(float)));
        EXPECT_EQ(0,
                  std::memcmp(out[0].right.data(), out[1].right.data(), out[0].right.size() * sizeof(float)));
    }
}

} // namespace
