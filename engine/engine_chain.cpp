// The per-sample signal chain and the control tick.
#include "engine/block_context.h"
#include "engine/engine.h"
#include "engine/filter_run.h"
#include "engine/output_lanes.h"
#include "samples/sample_slot.h"

#include <algorithm>

namespace {
constexpr std::int32_t kQuietPairsBeforeStop = COutputLanes::kQuietPairsBeforeStop;
constexpr std::int32_t kChainRunCapacity = CBlockContext::kTickPeriodMinusOne + 1;

// The active loops, each read for the whole run in turn; one loop listed
// twice would be read alternately, so then frame by frame.
void mixLoops(CBlockContext& c, float* dry, std::int32_t n) {
    int count = 0;
    bool repeated = false;
    for (; count < CBlockContext::kMaxActiveLoops && c.activeLoops[count]; ++count)
        for (int j = 0; j < count; ++j) repeated = repeated || c.activeLoops[j] == c.activeLoops[count];
    if (!repeated) {
        for (int k = 0; k < count; ++k) c.activeLoops[k]->mixFrames(dry, c.activeGains[k], n);
        return;
    }
    for (std::int32_t i = 0; i < n; ++i)
        for (int k = 0; k < count; ++k) {
            float fl = 0.0f, fr = 0.0f;
            c.activeLoops[k]->readFrame(fl, fr);
            dry[2 * i] += fl * c.activeGains[k];
            dry[2 * i + 1] += fr * c.activeGains[k];
        }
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

void CEngine::chainRun(CBlockContext& c, const CChainBlock& b, float* outL, float* outR, std::int32_t n,
                       bool replacing) {
    while (n > 0) {
        std::int32_t m = std::min(n, kChainRunCapacity);
        // With the gate closed the silence detection may stop the chain at
        // any sample: the next one must then find the modules untouched. The
        // counter rises by one per quiet pair, so a sub-run may go on up to
        // the first pair that could stop it.
        if (c.soundActive && !b.gateOpen && !noteDown()) {
            const std::int32_t s = c.silenceCounter;
            m = std::min(m, s <= kQuietPairsBeforeStop ? kQuietPairsBeforeStop + 2 - s : 1);
        }
        chainSubRun(c, b, outL, outR, m, replacing);
        outL += m;
        outR += m;
        n -= m;
    }
}

void CEngine::chainSubRun(CBlockContext& c, const CChainBlock& b, float* outL, float* outR, std::int32_t n,
                          bool replacing) {
    // Interleaved pairs: the dry loop mix and the processed signal.
    alignas(16) float dry[2 * kChainRunCapacity];
    alignas(16) float wet[2 * kChainRunCapacity];
    for (std::int32_t i = 0; i < 2 * n; ++i) dry[i] = 0.0f;
    mixLoops(c, dry, n);
    if (!b.gateOpen)
        for (std::int32_t i = 0; i < 2 * n; ++i) dry[i] = 0.0f;
    if (!c.soundActive && !b.gateOpen) {
        // The chain stands still; the output is the (zero) mix.
        for (std::int32_t i = 0; i < n; ++i) {
            if (replacing) {
                outL[i] = dry[2 * i];
                outR[i] = dry[2 * i + 1];
            } else {
                outL[i] += dry[2 * i];
                outR[i] += dry[2 * i + 1];
            }
        }
        return;
    }
    CEngineModules& m = modules;
    // 6. The envelope followers hear the dry loop.
    CEnvFilter::feedPair(m.envFilterLeft, m.envFilterRight, dry, n);
    // 7. The synth channels.
    for (std::int32_t i = 0; i < 2 * n; ++i) wet[i] = dry[i];
    CSynthChannel::processPair(m.synthLeft, m.synthRight, wet, n);
    // 8. to 10. The enveloped and LFO filters, in series or side by side,
    // then the post filters and the distortion.
    CFilterRun::process(m, b.series, wet, n);
    // 11. and 12. Flanger, ping-pong delay.
    CFlanger::processPair(m.flangerLeft, m.flangerRight, wet, n);
    m.pingPongDelay.processRun(wet, n);
    // 13. to 16. Output mix, clamp, silence detection, master volumes.
    float peakL[kChainRunCapacity], peakR[kChainRunCapacity];
    COutputLanes::Silence silence{c.silenceCounter, c.soundActive, noteDown()};
    COutputLanes::process(b, dry, wet, outL, outR, peakL, peakR, n, replacing, silence, meter);
    c.silenceCounter = silence.counter;
    c.soundActive = silence.active;
}
