// The randomize button of the master section.
#include "engine/engine.h"
#include "patterns/randomizer.h"

void CEngine::randomize() {
    // Held for the whole pass so that no recall or glide runs in between.
    auto lock = patterns.exclusive();
    patterns.endMorph();
    CRandomizer::run(randomizeFlags, random,
                     [this](int index, float value) { applyRandomValue(index, value); });
}

void CEngine::applyRandomValue(int index, float value) {
    switch (index) {
    case CRandomizer::kSequenceItem:
        notify(&sequencer, CSequencer::kShuffle, value);
        break;
    case 33:
        seriesSwitch.store(value);
        break;
    case 45:
        inputVolume.store(value);
        break;
    case 46:
        processedVolume.store(value);
        break;
    default:
        break;
    }
}
