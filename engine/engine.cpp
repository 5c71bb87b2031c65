#include "engine/engine.h"

#include "engine/wiring_table.h"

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
    // Controls before the loops: the slots show their values on the
    // displays as they are wired.
    wireControls();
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

void CEngine::refreshAll() {
    const bool accept = plugin ? plugin->acceptParameters() : true;
    if (plugin) plugin->setAcceptParameters(false);
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    for (std::size_t i = 0; i < count; ++i) rows[i].control(controls).refresh();
    // The selector choices live in the modules: sent again, they light their lamps.
    CStoredItem* const selectors[] = {&modules.envFilterLeft, &modules.lfoFilter, &modules.postFilterLeft};
    for (CStoredItem* item : selectors) {
        CSnapshot* current = item->capture();
        item->apply(item->clone(current));
        item->release(current);
    }
    notify(&controls.transposeDisplay, CDigitDisplay::kShow, float(sequencer.transpose()));
    if (plugin) plugin->setAcceptParameters(accept);
}

CEngine::CUnreported::CUnreported(CEngine& e) : engine(e), outer(innermostUnreported) {
    innermostUnreported = this;
    engine.unreportedScopes.fetch_add(1, std::memory_order_relaxed);
}

CEngine::CUnreported::~CUnreported() {
    engine.unreportedScopes.fetch_sub(1, std::memory_order_relaxed);
    innermostUnreported = outer;
}

bool CEngine::unreportedHere() const {
    if (unreportedScopes.load(std::memory_order_relaxed) == 0) return false;
    for (const CUnreported* s = innermostUnreported; s != nullptr; s = s->outer)
        if (&s->engine == this) return true;
    return false;
}

void CEngine::reportParameterChange(std::int32_t index, float value) {
    // Checked before the accept flag is touched, so that a host value
    // arriving meanwhile on another thread is not dropped either.
    if (!plugin || unreportedHere() || !plugin->acceptParameters()) return;
    plugin->setAcceptParameters(false);
    plugin->setParameterAutomated(index, value);
    plugin->setAcceptParameters(true);
}

void CEngine::editorIdle() {
    patterns.idle();
    loops.bank.idle();
}
