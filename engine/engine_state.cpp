// The engine's part of the saved state and of the stored options.
#include "engine/engine.h"

#include "options/settings_file.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {
bool isStateMarker(float v) {
    const float marker = CEngine::kStateMarker;
    return std::memcmp(&v, &marker, sizeof v) == 0;
}
} // namespace

// The order is the saved-state layout.
void CEngine::registerPatternParticipants() {
    CEngineControls& c = controls;
    CEngineModules& m = modules;
    patterns.create(CPatternStore::kColumns, CPatternStore::kRows, &c.patternStoreLamp);
    patterns.setReporter([this](std::int32_t index, float value) { reportParameterChange(index, value); });
    CStoredItem* const order[] = {
        &loops.bank,
        &m.postFilterCurve,
        &c.reverseSwitch,
        &c.bypassSwitch,
        &c.lfoSyncSwitch,
        &c.synthDecayKnob,
        &c.synthGlideKnob,
        &c.synthDetuneKnob,
        &c.distortionGainKnob,
        &c.postResonanceKnob,
        &c.preFrequency1Knob,
        &c.preFrequency2Knob,
        &c.preResonance1Knob,
        &c.preResonance2Knob,
        &c.spareKnob1,
        &c.spareKnob2,
        &c.lfoSpeedKnob,
        &c.lfoRangeKnob,
        &c.lfoOffsetKnob,
        &c.lfoMixKnob,
        &c.delayFeedbackKnob,
        &c.delayTimeKnob,
        &c.delayMixKnob,
        &c.flangerDepthKnob,
        &c.flangerSpeedKnob,
        &c.flangerMixKnob,
        &c.envResonanceKnob,
        &c.envRangeKnob,
        &c.envOffsetKnob,
        &c.envSustainKnob,
        &c.envGrainKnob,
        &c.envHoldKnob,
        &c.spareFader,
        &c.wavetableFaders[0],
        &c.wavetableFaders[1],
        &c.wavetableFaders[2],
        &c.wavetableFaders[3],
        &c.wavetableFaders[4],
        &sequencer,
        &loops.spare,
        &m.postFilterLeft,
        &m.envFilterLeft,
        &m.lfoFilter,
        &c.lfoResonanceKnob,
        &c.delaySyncSwitch,
        &c.processedVolumeFader,
        &c.postMixKnob,
        &c.envMixKnob,
        &c.preMixFader,
        &c.seriesSwitch,
        &c.inputVolumeFader,
        &c.synthMixKnob,
    };
    static_assert(std::size(order) == kPatternParticipants);
    for (CStoredItem* item : order) patterns.addItem(item);
}

void CEngine::readStoredOptions() {
    const CStoredOptions o = CSettingsFile::read();
    previewBeforeLoading = o.preview;
    previewInBypassMode.store(o.bypassOnPreview);
    overwriteMode.store(o.completeOverwrite);
    playbackMode.store(o.playback);
    patterns.setMorphEnabled(o.morphEnabled);
    patterns.setMorphDuration(o.morphTime);
    patterns.setAutoStore(o.autoSave);
    syncToHost.store(o.syncToHost);
    applySyncMode(o.syncToHost);
    randomizeFlags = o.randomize;
    displayRefreshRate = o.refreshRate;
    displayWidth = o.width;
    displayHeight = o.height;
    displayZoom = o.zoom;
}

// Synced to the host the loop follows its transport: no Play and Stop, but
// the offset into the host's bars.
void CEngine::applySyncMode(bool sync) {
    controls.playButton.hide(sync);
    controls.stopButton.hide(sync);
    controls.syncOffsetDisplay.hide(!sync);
    controls.syncOffsetUpButton.hide(!sync);
    controls.syncOffsetDownButton.hide(!sync);
}

void CEngine::writeStateHeader(CRecordWriter& out) {
    out.f32(kStateMarker);
    out.f32(controls.masterLeftFader.get());
    out.f32(controls.masterRightFader.get());
    out.f32(controls.volumeLinkButton.get());
    out.i32(playbackMode.load());
    out.i32(patterns.morphDuration());
    out.u8(patterns.morphEnabled() ? 1 : 0);
    out.u8(patterns.autoStoreEnabled() ? 1 : 0);
    out.u8(syncToHost.load() ? 1 : 0);
    out.u8(overwriteMode.load() ? 1 : 0);
}

// Only a header this engine could have written passes: the marker, volumes
// that are numbers, and a morph duration the pattern store accepts. The
// playback mode comes from the settings file as stored, so any value is kept.
bool CEngine::checkStateHeader(CRecordReader& in) const {
    const float marker = in.f32();
    const float left = in.f32(), right = in.f32(), link = in.f32();
    in.skip(4);
    const std::int32_t duration = in.i32();
    in.skip(4);
    return !in.failed() && isStateMarker(marker) && std::isfinite(left) && std::isfinite(right) &&
           std::isfinite(link) && duration >= CPatternStore::kMinMorphDuration &&
           duration <= CPatternStore::kMaxMorphDuration;
}

void CEngine::readStateHeader(CRecordReader& in) {
    stateVersionRead = in.f32();
    const float left = in.f32(), right = in.f32(), link = in.f32();
    // Unlinked first, so the left value does not drag the right fader along.
    controls.volumeLinkButton.set(0.0f);
    controls.masterLeftFader.set(left);
    controls.masterRightFader.set(right);
    controls.volumeLinkButton.set(link);
    playbackMode.store(in.i32());
    patterns.setMorphDuration(in.i32());
    patterns.setMorphEnabled(in.u8() != 0);
    patterns.setAutoStore(in.u8() != 0);
    const bool sync = in.u8() != 0;
    syncToHost.store(sync);
    applySyncMode(sync);
    overwriteMode.store(in.u8() != 0);
}
