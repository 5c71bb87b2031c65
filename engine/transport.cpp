#include "engine/transport.h"

#include "engine/block_context.h"
#include "engine/engine.h"

#include <cmath>

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr std::uint32_t kRepositionInterval = 10000;
// Keeps the slightly negative positions hosts report around the start
// positive, so that the fractional part wraps the right way.
constexpr double kPositiveShift = 1000.0;
// Tempi beyond this are clamped by the slots anyway; the bound keeps the
// conversion to float defined.
constexpr double kTempoBound = 1.0e6;

double fraction(double x) {
    return x - std::trunc(x);
}

// Every loaded slot of the grid, or only the preview while it plays.
template <class F> void forEachLoaded(CSlotBank& bank, bool preview, F f) {
    if (preview) {
        if (bank.previewSlot().isLoaded()) f(bank.previewSlot());
        return;
    }
    for (int n = 0; n < bank.slotCount(); ++n)
        if (bank.slot(n).isLoaded()) f(bank.slot(n));
}

// The host's sample position as the 32-bit counter the transport keeps.
std::int32_t samplePosition(double samplePos) {
    if (!(std::fabs(samplePos) < 9.0e18)) return 0;
    return std::int32_t(std::uint32_t(std::uint64_t(std::int64_t(samplePos))));
}

bool gateOpen(const CEngine& engine, bool preview) {
    if (preview) return true;
    switch (engine.playbackMode.load(kRelaxed)) {
    case CEngine::kNotesDown:
        return engine.noteDown();
    case CEngine::kSustainPedal:
        return engine.sustainPedalDown.load(kRelaxed);
    default:
        return true;
    }
}

bool followHost(CEngine& engine, CBlockContext& c, const CTransportInfo& time, CSampleSlot* current,
                bool preview) {
    CSlotBank& bank = engine.loops.bank;
    const bool ppqValid = time.ppqValid;
    const bool tempoValid = time.tempoValid;

    // A tempo the loops cannot take exactly (outside 50..300, or not a
    // float) differs again next block and so re-places the loops every block.
    if (tempoValid && current && double(current->playbackTempo()) != time.tempo) {
        if (std::fabs(time.tempo) < kTempoBound) {
            const float t = float(time.tempo);
            forEachLoaded(bank, preview, [t](CSampleSlot& s) { s.input(CSampleSlot::kSetTempo, t); });
        }
        c.expectedPosition = -1;
    }

    if (double(c.expectedPosition) != time.samplePos || bank.repositionRequested()) {
        if (ppqValid) {
            if (!(preview && time.ppqPos == c.lastHostBeatPosition)) {
                const double ppq = time.ppqPos;
                forEachLoaded(bank, preview, [ppq](CSampleSlot& s) {
                    double x = ppq - double(s.syncOffset());
                    const double beatsInRun = double(std::int64_t(s.beats()) * s.repeats());
                    if (beatsInRun != 0.0) x /= beatsInRun;
                    s.setPositionFraction(fraction(x + kPositiveShift));
                });
            }
        } else {
            const double samplePos = time.samplePos;
            forEachLoaded(bank, preview, [samplePos](CSampleSlot& s) {
                const double run = s.runLength();
                if (run == 0.0) return;
                // A loop of 0 beats has no offset to shift by.
                const double shift =
                    s.beats() != 0 ? double(s.syncOffset()) / double(s.beats()) * double(s.fileFrameCount())
                                   : 0.0;
                s.setPositionFraction(fraction((samplePos - shift) / run + kPositiveShift));
            });
        }
        bank.clearRepositionRequest();
    }
    c.expectedPosition = samplePosition(time.samplePos);

    bool playing = false;
    if (ppqValid) {
        if (time.ppqPos == c.lastHostBeatPosition)
            playing = preview;
        else
            playing = current && current->isLoaded();
        c.lastHostBeatPosition = time.ppqPos;
    }
    return playing;
}

bool ownTransport(CEngine& engine, CBlockContext& c, CSampleSlot* current, bool preview) {
    CSlotBank& bank = engine.loops.bank;
    if (bank.repositionRequested()) {
        const double counter = double(c.expectedPosition);
        forEachLoaded(bank, preview, [counter](CSampleSlot& s) {
            const double run = s.runLength();
            if (run == 0.0) return;
            double f = fraction(counter / run);
            if (f < 0.0) f += 1.0;
            s.setPositionFraction(f);
        });
        bank.clearRepositionRequest();
    }
    if (preview) return true;
    return current && current->isLoaded() && current->isPlaying();
}

} // namespace

CTransportBlock CTransport::beginBlock(CEngine& engine, CBlockContext& c, std::int32_t frames) {
    CSlotBank& bank = engine.loops.bank;
    CTransportBlock block;
    block.previewActive = bank.previewActive();
    CSampleSlot* current = engine.currentLoop(block.previewActive);

    c.repositionCounter += std::uint32_t(frames);
    if (c.repositionCounter > kRepositionInterval) {
        c.repositionCounter = 0;
        bank.requestReposition();
        if (engine.plugin) engine.values.outputLatency.store(engine.plugin->outputLatency(), kRelaxed);
    }

    const CTransportInfo* time = engine.plugin ? engine.plugin->transport() : nullptr;
    if (engine.syncToHost.load(kRelaxed)) {
        // Without time information there is nothing to follow: not playing.
        block.playing = time ? followHost(engine, c, *time, current, block.previewActive) : false;
    } else {
        block.playing = ownTransport(engine, c, current, block.previewActive);
    }

    notify(bank.currentDisplay(), CSampleSlot::kDisplayPlaying,
           block.playing && !block.previewActive ? 1.0f : 0.0f);
    c.expectedPosition = std::int32_t(std::uint32_t(c.expectedPosition) + std::uint32_t(frames));
    block.currentLoaded = current && current->isLoaded();
    c.rawGateOpen = gateOpen(engine, block.previewActive);
    return block;
}
