#include "instrument/instrument.h"

#include "engine/block_chain.h"
#include "engine/engine.h"
#include "engine/realtime_scope.h"
#include "instrument/parameter_table.h"
#include "instrument/saved_state.h"

#include <cstdio>
#include <cstring>

CInstrument::CInstrument(CInstrumentHost* instrumentHost, double sampleRate, std::int32_t maxBlockSize)
    : host(instrumentHost), maxBlock(maxBlockSize) {
    core = std::make_unique<CEngine>(static_cast<CHostLink*>(this));
    midiInput.bind(&core->midiTargets);
    panel = std::make_unique<CEditor>(core.get(), static_cast<CEditorHost*>(this));
    setSampleRate(sampleRate);
    for (std::int32_t i = 0; i < kParameters; ++i) defaults[std::size_t(i)] = parameter(i);
}

CInstrument::~CInstrument() {
    // The editor's windows point into the engine: they go first.
    panel.reset();
    core.reset();
}

void CInstrument::setSampleRate(double rate) {
    if (rate >= 1.0 && rate <= 1.0e6) core->setSampleRate(int(rate));
}

void CInstrument::suspend() {
    // The host's event list is only good until its next block; after a
    // suspend it may be gone before the block that would read it. What was
    // carried belongs to the time before the pause: a resume starts clean.
    blockContext.events.clear();
}

void CInstrument::run(float** outputs, std::int32_t frames, const CEventList* events, bool replacing) {
    blockContext.events.setPending(events);
    if (outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr) {
        // Nothing runs, but the list's events are copied on like those of a
        // block held for a loop exchange.
        blockContext.events.sort();
        blockContext.events.endBlock(frames);
        return;
    }
    CBlockChain::run(*core, blockContext, &midiInput, outputs, frames, replacing);
}

void CInstrument::process(float** outputs, std::int32_t frames, const CEventList* events) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    if (bypass.load()) {
        if (outputs && outputs[0] && outputs[1] && frames > 0) {
            std::memset(outputs[0], 0, sizeof(float) * std::size_t(frames));
            std::memset(outputs[1], 0, sizeof(float) * std::size_t(frames));
        }
        // Bypassed, the instrument hears no notes: carried ones included.
        blockContext.events.clear();
        return;
    }
    run(outputs, frames, events, true);
}

void CInstrument::processAdding(float** outputs, std::int32_t frames, const CEventList* events) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    run(outputs, frames, events, false);
}

void CInstrument::setParameter(std::int32_t index, float value) {
    // Hosts call it from the audio thread between blocks as well.
    const CRealtimeScope realtime(CRealtimeScope::kOnAudioThread);
    // Clear while the instrument reports a change of its own: an echo.
    if (!accept.load()) return;
    accept.store(false);
    CParameterTable(*core).set(index, value);
    accept.store(true);
}

float CInstrument::parameter(std::int32_t index) {
    return CParameterTable(*core).get(index);
}

float CInstrument::parameterDefault(std::int32_t index) const {
    return index >= 0 && index < kParameters ? defaults[std::size_t(index)] : 0.0f;
}

bool CInstrument::parameterName(std::int32_t index, char* buffer) {
    return CParameterTable::name(index, buffer);
}

std::string CInstrument::parameterDisplay(std::int32_t index) {
    if (index < 0 || index >= kParameters) return {};
    return parameterDisplay(index, parameter(index));
}

std::string CInstrument::parameterDisplay(std::int32_t index, float value) {
    if (index < 0 || index >= kParameters) return {};
    if (CParameterTable::isSwitch(index)) return value >= 0.5f ? "On" : "Off";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    return text;
}

std::string CInstrument::parameterLabel(std::int32_t) {
    return {};
}

std::vector<std::uint8_t> CInstrument::saveState(bool programOnly) {
    return CSavedState(*core).save(programOnly);
}

bool CInstrument::restoreState(const std::uint8_t* data, std::size_t size, bool programOnly) {
    if (data == nullptr || size == 0) return false;
    return CSavedState(*core).restore(data, size, programOnly);
}

void CInstrument::setLoopPathMap(const CLoopPathMap* map) {
    core->loopPathMap = map;
}

void CInstrument::setParameterAutomated(std::int32_t index, float value) {
    if (host) host->parameterChanged(index, value);
}

const CTransportInfo* CInstrument::transport() {
    return host ? host->transport() : nullptr;
}

std::int32_t CInstrument::outputLatency() {
    return host ? host->outputLatency() : 0;
}

bool CInstrument::resizeEditor(int width, int height) {
    return host ? host->resizeEditor(width, height) : false;
}
