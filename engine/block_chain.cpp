/*
 * Renders one audio block. run() first asks the handshake; if refused, it keeps the events and
 * writes silence, otherwise it reads the transport, sorts the events and hands the block to one of
 * the paths. The paths share the context, whose sampleIndex has to be set before events or ticks
 * of that sample are handled. At the end the events are closed before the handshake is released.
 */
#include "engine/block_chain.h"

#include "engine/block_context.h"
#include "engine/denormal_guard.h"
#include "engine/engine.h"
#include "engine/event_timing.h"
#include "engine/transport.h"

#include <algorithm>
#include <cstdint>

namespace {

// Idle and Silent both put out silence; they differ only in whether the meter is told to idle or
// is fed zeros.
enum class Path { Idle, Silent, Raw, Full };

Path choosePath(const CEngine& engine, const CTransportBlock& t) {
    if (!t.playing) return Path::Idle;
    // The preview is decided before the bypass switch is looked at. With no current loop loaded a
    // preview is Silent, while a bypassed block is Idle.
    if (t.previewActive) {
        if (engine.previewInBypassMode.load(std::memory_order_relaxed)) return Path::Raw;
        return t.currentLoaded ? Path::Full : Path::Silent;
    }
    if (engine.bypassSwitchOn()) return t.currentLoaded ? Path::Raw : Path::Idle;
    return Path::Full;
}

inline void put(float** out, std::int32_t i, float l, float r, bool replacing) {
    if (replacing) {
        out[0][i] = l;
        out[1][i] = r;
    } else {
        out[0][i] += l;
        out[1][i] += r;
    }
}

void idlePath(CEngine& engine, CBlockContext& c, CEventSink* sink, float** out, std::int32_t frames,
              bool replacing, bool silent) {
    for (std::int32_t i = 0; i < frames; ++i) {
        c.sampleIndex = i;
        c.events.dispatch(i, sink);
        if (replacing) {
            out[0][i] = 0.0f;
            out[1][i] = 0.0f;
        }
    }
    if (silent)
        engine.meter.add(0.0f, 0.0f);
    else
        engine.meter.idle();
}

void rawPath(CEngine& engine, CBlockContext& c, CEventSink* sink, float** out, std::int32_t frames,
             bool replacing) {
    const float volL = engine.masterVolumeLeft.load(std::memory_order_relaxed);
    const float volR = engine.masterVolumeRight.load(std::memory_order_relaxed);
    for (std::int32_t i = 0; i < frames; ++i) {
        c.sampleIndex = i;
        // Here tick and frame come before the events of the same sample; fullChain() dispatches
        // the events first.
        if (c.tickDue()) engine.controlTick(c, false);
        // The LFO keeps time with the loop while its filter is skipped.
        engine.modules.lfoFilter.advancePhase();
        float l = 0.0f, r = 0.0f;
        engine.rawFrame(c, l, r);
        l *= volL;
        r *= volR;
        engine.meter.add(l, r);
        c.events.dispatch(i, sink);
        put(out, i, l, r, replacing);
    }
}

void fullChain(CEngine& engine, CBlockContext& c, CEventSink* sink, float** out, std::int32_t frames,
               bool replacing, const CTransportBlock& t) {
    CChainBlock block = engine.beginChainBlock(c, t.previewActive);
    const CEventTiming timing(c.events);
    std::int32_t i = 0;
    while (i < frames) {
        c.sampleIndex = i;
        c.events.dispatch(i, sink);
        if (c.tickDue()) engine.controlTick(c, true);
        // Until the next tick or due event the chain runs without a break.
        const std::int32_t nextTick = i + CBlockContext::kTickPeriodMinusOne + 1 - c.controlTickCounter;
        std::int32_t end = std::min(frames, std::min(nextTick, timing.nextDue(i)));
        // At least one sample is rendered each time, or the loop would never end.
        if (end <= i) end = i + 1;
        engine.chainRun(c, block, out[0] + i, out[1] + i, end - i, replacing);
        // One less than the run's length: in the example above 54 samples add 53, which brings the
        // counter from 10 to 63, the period minus one.
        c.controlTickCounter += end - 1 - i;
        c.sampleIndex = end - 1;
        i = end;
    }
}

} // namespace

void CBlockChain::run(CEngine& engine, CBlockContext& c, CEventSink* sink, float** out, std::int32_t frames,
                      bool replacing) {
    if (frames < 0) frames = 0;
    if (!engine.handshake.beginBlock()) {
        // The host's list lives only for this block: its events are copied
        // into the carry, so a note-off sent during an exchange still lands.
        c.events.sort();
        c.events.endBlock(frames);
        // A loop is being exchanged: the host hears silence, not whatever
        // its buffers held before (the accumulating call adds nothing).
        if (replacing && out)
            for (int ch = 0; ch < 2; ++ch)
                if (out[ch])
                    for (std::int32_t i = 0; i < frames; ++i) out[ch][i] = 0.0f;
        return;
    }
    CDenormalGuard guard;
    c.engine = &engine;
    // Comes before the choice of loop and path, as both depend on the transport state it returns.
    const CTransportBlock t = CTransport::beginBlock(engine, c, frames);
    if (!c.bound) engine.bindContext(c);
    c.currentLoop = engine.currentLoop(t.previewActive);
    c.events.sort();
    switch (choosePath(engine, t)) {
    case Path::Idle:
        idlePath(engine, c, sink, out, frames, replacing, false);
        break;
    case Path::Silent:
        idlePath(engine, c, sink, out, frames, replacing, true);
        break;
    case Path::Raw:
        rawPath(engine, c, sink, out, frames, replacing);
        break;
    case Path::Full:
        fullChain(engine, c, sink, out, frames, replacing, t);
        break;
    }
    c.events.endBlock(frames);
    // Reached only when beginBlock() agreed; a refused block returns earlier without this call.
    engine.handshake.endBlock();
}
