#include "engine/engine.h"

#include "platform/sys/clock.h"

CEngine::CEngine(CHostLink* owner) : plugin(owner) {
    randomizeFlags.fill(true);
    wire();
    handshake.clear();
    random.seed(std::uint32_t(vx::sys::wallSeconds()));
}

CEngine::~CEngine() = default;

void CEngine::wire() {
    const bool accept = plugin ? plugin->acceptParameters() : true;
    if (plugin) plugin->setAcceptParameters(false);
    loops.wire(*this);
    loops.bank.setSequencerLoop(sequencer.loopReference());
    registerPatternParticipants();
    readStoredOptions();
    refreshAll();
    if (plugin) plugin->setAcceptParameters(accept);
    semitoneTable();
}

float CEngine::input(int n, float v) {
    (void)v;
    if (n == kRandomize) randomize();
    return 0.0f;
}

void CEngine::refreshAll() {}

void CEngine::reportParameterChange(std::int32_t index, float value) {
    if (!plugin || !plugin->acceptParameters()) return;
    plugin->setAcceptParameters(false);
    plugin->setParameterAutomated(index, value);
    plugin->setAcceptParameters(true);
}
