#include "engine/engine.h"

void CEngine::setSampleRate(int rate) {
    if (rate == values.rate()) return;
    // The delay lines are sized for the rate: no block may run meanwhile.
    handshake.holdAndWait();
    values.sampleRate.store(rate);
    modules.rateChanged();
    handshake.release();
}
