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
    refreshAll();
    if (plugin) plugin->setAcceptParameters(accept);
    semitoneTable();
}

float CEngine::input(int n, float v) {
    (void)n;
    (void)v;
    return 0.0f;
}

void CEngine::refreshAll() {}

void CEngine::reportParameterChange(std::int32_t index, float value) {
    if (!plugin || !plugin->acceptParameters()) return;
    plugin->setAcceptParameters(false);
    plugin->setParameterAutomated(index, value);
    plugin->setAcceptParameters(true);
}

void CEngine::writeStateHeader(CRecordWriter& out) {
    out.f32(kStateMarker);
    out.f32(masterVolumeLeft.load());
    out.f32(masterVolumeRight.load());
    out.f32(masterVolumeLink.load());
    out.i32(playbackMode.load());
    out.i32(morphDuration.load());
    out.u8(morphEnabled.load() ? 1 : 0);
    out.u8(autoStore.load() ? 1 : 0);
    out.u8(syncToHost.load() ? 1 : 0);
    out.u8(overwriteMode.load() ? 1 : 0);
}

void CEngine::readStateHeader(CRecordReader& in) {
    stateVersionRead = in.f32();
    masterVolumeLink.store(0.0f);
    masterVolumeLeft.store(in.f32());
    masterVolumeRight.store(in.f32());
    masterVolumeLink.store(in.f32());
    playbackMode.store(in.i32());
    morphDuration.store(in.i32());
    morphEnabled.store(in.u8() != 0);
    autoStore.store(in.u8() != 0);
    syncToHost.store(in.u8() != 0);
    overwriteMode.store(in.u8() != 0);
}
