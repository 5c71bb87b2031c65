// The per-sample signal chain and the control tick.
#include "engine/block_context.h"
#include "engine/engine.h"

#include <algorithm>

namespace {
constexpr float kQuiet = 3.3333334e-5f;
constexpr std::int32_t kQuietPairsBeforeStop = 100;

inline float clampUnit(float v, bool& clamped) {
    if (v > 1.0f) {
        clamped = true;
        return 1.0f;
    }
    if (v < -1.0f) {
        clamped = true;
        return -1.0f;
    }
    return v;
}
} // namespace

void CEngine::bindContext(CBlockContext& c) {
    c.engine = this;
    c.bound = true;
}

CSampleSlot* CEngine::currentLoop(bool previewActive) {
    return previewActive ? &loops.bank.previewSlot() : loops.bank.currentSlot();
}

bool CEngine::bypassSwitchOn() const {
    return bypassSwitch.load(std::memory_order_relaxed) != 0.0f;
}

bool CEngine::noteDown() const {
    return sequencer.noteHeld();
}

void CEngine::controlTick(CBlockContext& c, bool fullChain) {
    // 1. The clocks of this tick: the run fraction and its audible form.
    CSampleSlot* loop = c.currentLoop;
    const float p = loop ? loop->positionFraction() : 0.0f;
    const float a = loop ? loop->audiblePositionFraction() : 0.0f;
    const bool preview = loops.bank.previewActive();
    // 2. Full chain only: the loops mixed until the next tick.
    if (fullChain) {
        int n = 0;
        if (preview) {
            c.activeLoops[0] = &loops.bank.previewSlot();
            c.activeGains[0] = 1.0f;
            n = 1;
        } else {
            n = loops.bank.collectActive(c.activeLoops.data(), c.activeGains.data(),
                                         CBlockContext::kMaxActiveLoops);
        }
        c.activeLoops[std::size_t(n)] = nullptr;
        c.activeGains[std::size_t(n)] = 0.0f;
    }
    // 3. The sequencer moves to this point of the run: the held note covers
    // the steps passed, the playhead follows what is heard.
    sequencer.input(CSequencer::kPosition, p);
    sequencer.fill();
    sequencer.showPlayhead(a);
    // 4. The waveform cursor of the current slot.
    if (!preview) notify(loops.bank.currentDisplay(), CSampleSlot::kDisplayPosition, a);
    // 5. The sequencer's note to the left synth channel (the right one
    // follows it), then both glide.
    modules.synthLeft.input(CSynthChannel::kNote, sequencer.get());
    modules.synthLeft.controlUpdate();
    modules.synthRight.controlUpdate();
    // 6. The LFO filter re-aligns to the loop and moves its cutoff.
    modules.lfoFilter.input(CLfoFilter::kLoopPosition, p);
    modules.lfoFilter.controlUpdate();
    // 7. The enveloped filters follow their envelopes.
    modules.envFilterLeft.controlUpdate();
    modules.envFilterRight.controlUpdate();
    // 8. The curve sets the post filters' cutoff for this point of the loop.
    modules.postFilterCurve.input(CPostFilterCurve::kEvaluate, p);
    // 9. The pattern morph, and a randomize that found the store busy.
    patterns.tick();
    if (randomizePending.load(std::memory_order_relaxed)) randomize();
    // 10. The beat lamps.
    loops.beatLamps.input(CBeatLampDriver::kPosition, a);
}

void CEngine::rawFrame(CBlockContext& c, float& l, float& r) {
    l = 0.0f;
    r = 0.0f;
    // The loop moves on while the gate is closed; only its sound is held back.
    if (c.currentLoop) c.currentLoop->readFrame(l, r);
    if (!c.rawGateOpen) l = r = 0.0f;
}

CChainBlock CEngine::beginChainBlock(CBlockContext& c, bool previewActive) {
    CChainBlock b;
    b.inputVolume = inputVolume.load(std::memory_order_relaxed);
    b.processedVolume = processedVolume.load(std::memory_order_relaxed);
    b.volumeLeft = masterVolumeLeft.load(std::memory_order_relaxed);
    b.volumeRight = masterVolumeRight.load(std::memory_order_relaxed);
    b.series = seriesSwitch.load(std::memory_order_relaxed) != 0.0f;
    switch (previewActive ? std::int32_t(kAlways) : playbackMode.load(std::memory_order_relaxed)) {
    case kNotesDown:
        b.gateOpen = noteDown();
        break;
    case kSustainPedal:
        b.gateOpen = sustainPedalDown.load(std::memory_order_relaxed);
        break;
    default:
        b.gateOpen = true;
        break;
    }
    if (b.gateOpen) c.soundActive = true;
    return b;
}

void CEngine::chainSample(CBlockContext& c, const CChainBlock& b, float& outL, float& outR) {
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
    CEngineModules& m = modules;
    // 6. The envelope followers hear the dry loop.
    m.envFilterLeft.feed(mixL);
    m.envFilterRight.feed(mixR);
    // 7. The synth channels.
    float l = m.synthLeft.step(mixL);
    float r = m.synthRight.step(mixR);
    // 8. The enveloped and LFO filters, in series or side by side.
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
    // 9. to 12. Post filter, distortion, flanger, ping-pong delay.
    l = m.postFilterLeft.process(l);
    r = m.postFilterRight.process(r);
    l = m.distortionLeft.process(l);
    r = m.distortionRight.process(r);
    l = m.flangerLeft.process(l);
    r = m.flangerRight.process(r);
    m.pingPongDelay.process(l, r);
    // 13. The output mix of dry loop and processed sound.
    l = b.inputVolume * mixL + l * b.processedVolume;
    r = b.inputVolume * mixR + r * b.processedVolume;
    bool clamped = false;
    l = clampUnit(l, clamped);
    r = clampUnit(r, clamped);
    const bool quiet = l > -kQuiet && l < kQuiet && r > -kQuiet && r < kQuiet;
    if (clamped || !quiet) {
        c.silenceCounter = 0;
    } else if (c.silenceCounter++ > kQuietPairsBeforeStop && !noteDown()) {
        c.soundActive = false;
    }
    l *= b.volumeLeft;
    r *= b.volumeRight;
    meter.add(l, r);
    outL = l;
    outR = r;
}
