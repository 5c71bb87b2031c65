// The randomize button of the master section.
#include "engine/engine.h"
#include "patterns/randomizer.h"

void CEngine::randomize() {
    // Held for the whole pass so that no recall or glide runs in between.
    auto lock = patterns.tryExclusive();
    if (!lock.owns_lock()) {
        randomizePending.store(true, std::memory_order_relaxed);
        return;
    }
    randomizePending.store(false, std::memory_order_relaxed);
    patterns.endMorph();
    CRandomizer::run(randomizeFlags, random,
                     [this](int index, float value) { applyRandomValue(index, value); });
}

// Selectors and the sync offset go to their module; everything else is set
// on its control, which redraws and passes it on without telling the host.
void CEngine::applyRandomValue(int index, float value) {
    switch (index) {
    case 24:
        notify(&modules.envFilterLeft, CEnvFilter::kProfile, value);
        break;
    case 25:
        notify(&modules.envFilterLeft, CEnvFilter::kFilterType, value);
        break;
    case 30:
        notify(&modules.lfoFilter, CLfoFilter::kOscillator, value);
        break;
    case 32:
        notify(&modules.lfoFilter, CLfoFilter::kFilterType, value);
        break;
    case 36:
        notify(&modules.postFilterLeft, CPostFilter::kType, value);
        break;
    case 49:
        notify(&loops.bank, CSlotBank::kSyncOffset, value);
        break;
    case CRandomizer::kCurveItem:
        notify(&modules.postFilterCurve, CPostFilterCurve::kRandomize, value);
        break;
    case CRandomizer::kSequenceItem:
        notify(&sequencer, CSequencer::kShuffle, value);
        break;
    default:
        if (CValueHolder* control = parameterControl(index)) control->set(value);
        break;
    }
}
