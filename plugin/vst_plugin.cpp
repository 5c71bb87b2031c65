/*
 * Connects a VST 2 host to the engine: audio, MIDI events, parameters, saved state and the editor.
 * Events from processEvents() wait in blockContext until the next process call, which passes them
 * with midiInput to CBlockChain::run. Parameter values and chunks go through CParameterTable and
 * CSavedState objects made on the engine for a single call, so the state itself stays in the
 * engine. The engine has to exist before, and outlive, the MIDI input's target and the editor,
 * which both point into it.
 */
#include "plugin/vst_plugin.h"

#include "engine/block_chain.h"
#include "engine/engine.h"
#include "engine/realtime_scope.h"
#include "plugin/parameter_table.h"
#include "plugin/saved_state.h"
#include "ui/vst_editor.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// limit counts the terminator and must be at least 1: with a limit of 8, at most 7 characters are
// copied and longer text is cut.
void copyText(char* out, const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    if (n > limit - 1) n = limit - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

} // namespace

vst2::AEffect* CVstPlugin::createInstance(vst2::HostCallback host) {
    // No instance exists yet, so the host is asked for its version with a null effect. An answer
    // of 0 is taken as a refusal, and nothing is created.
    if (host == nullptr || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    CVstPlugin* plugin = new (std::nothrow) CVstPlugin(host);
    return plugin ? plugin->getAeffect() : nullptr;
}

CVstPlugin::CVstPlugin(vst2::HostCallback host) : vst2::AudioEffectX(host, kPrograms, kParameters) {
    // The engine comes first because the next two lines hand out pointers to it.
    engine = std::make_unique<CEngine>(this);
    midiInput.bind(&engine->midiTargets);
    vstEditor = new CVstEditor(this, engine.get());
    if (host) {
        setNumInputs(0);
        setNumOutputs(2);
        isSynth();
        canProcessReplacing();
        programsAreChunks();
        hasVu(false);
        hasClip(false);
        setUniqueID(kUniqueId);
    }
}

CVstPlugin::~CVstPlugin() {
    // The editor's windows point into the engine: they go first.
    setEditor(nullptr);
    delete vstEditor;
    vstEditor = nullptr;
    engine.reset();
}

// Choosing a program changes nothing here; the plugin just keeps one name, which the two methods
// below set and read.
void CVstPlugin::setProgram(std::int32_t) {}
void CVstPlugin::setProgramName(const char* name) {
    programName = name;
}
void CVstPlugin::getProgramName(char* name) {
    // The + 1 is for the terminator, so a name of exactly kMaxProgNameLen characters comes back
    // whole.
    copyText(name, programName.c_str(), vst2::kMaxProgNameLen + 1);
}

void CVstPlugin::setSampleRate(float rate) {
    // The base class is given the host's rate in any case; the test below guards just the engine.
    // NaN fails both comparisons and is kept out as well.
    AudioEffectX::setSampleRate(rate);
    // Rates the engine cannot run at keep the previous one.
    if (rate >= 1.0f && rate <= 1.0e6f) engine->setSampleRate(int(rate));
}

void CVstPlugin::setBlockSize(std::int32_t size) {
    AudioEffectX::setBlockSize(size);
}
void CVstPlugin::suspend() {
    // The host's event list is only good until its next block; after a
    // suspend it may be gone before the block that would read it.
    blockContext.events.endBlock();
}
void CVstPlugin::resume() {
    // Announced at each resume, so the host knows to send its events before blocks start again.
    wantEvents(1);
}

bool CVstPlugin::setBypass(bool on) {
    bypass.store(on);
    return on;
}

std::int32_t CVstPlugin::processEvents(vst2::VstEvents* events) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    blockContext.events.setPending(events);
    return 1;
}

void CVstPlugin::runBlock(float** outputs, std::int32_t frames, bool replacing) {
    if (outputs == nullptr || outputs[0] == nullptr || outputs[1] == nullptr) {
        // The block cannot be rendered, but its events are still finished with, so the list is not
        // kept for a later block.
        blockContext.events.endBlock();
        return;
    }
    CBlockChain::run(*engine, blockContext, &midiInput, outputs, frames, replacing);
}

void CVstPlugin::process(float**, float** outputs, std::int32_t frames) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    runBlock(outputs, frames, false);
}

void CVstPlugin::processReplacing(float**, float** outputs, std::int32_t frames) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    // Bypassed, an instrument has no input to pass through, so both channels are filled with
    // silence. The events are dropped, so notes sent during the bypass do not sound when it ends.
    if (bypass.load()) {
        if (outputs && outputs[0] && outputs[1] && frames > 0) {
            std::memset(outputs[0], 0, sizeof(float) * std::size_t(frames));
            std::memset(outputs[1], 0, sizeof(float) * std::size_t(frames));
        }
        blockContext.events.endBlock();
        return;
    }
    runBlock(outputs, frames, true);
}

void CVstPlugin::setParameter(std::int32_t index, float value) {
    // Hosts call it from the audio thread between blocks as well.
    const CRealtimeScope realtime(CRealtimeScope::kOnAudioThread);
    // Clear while the instrument reports a change of its own: an echo.
    if (!accept.load()) return;
    // Cleared while the table stores the value, so a setParameter() call the host makes in answer
    // to it returns at the test above.
    accept.store(false);
    CParameterTable(*engine).set(index, value);
    accept.store(true);
}

float CVstPlugin::getParameter(std::int32_t index) {
    return CParameterTable(*engine).get(index);
}

// Names are written whole (up to 28 characters): hosts give far more room
// than the 8 the interface once named.
void CVstPlugin::getParameterName(std::int32_t index, char* text) {
    // The result is ignored: for an index without a name, text is left as the host passed it.
    CParameterTable::name(index, text);
}
std::int32_t CVstPlugin::getChunk(void** data, bool isPreset) {
    if (data == nullptr) return 0;
    // The host reads the bytes after this call has returned, so they live in a member. They stay
    // valid until the next getChunk() or the end of the plugin.
    chunkBuffer = CSavedState(*engine).save(isPreset);
    *data = chunkBuffer.data();
    return std::int32_t(chunkBuffer.size());
}

// 1 when the blob was read; 0 when it does not fit the layout, in which case
// nothing of the instance has changed.
std::int32_t CVstPlugin::setChunk(void* data, std::int32_t byteSize, bool isPreset) {
    if (data == nullptr || byteSize <= 0) return 0;
    return CSavedState(*engine).restore(static_cast<const std::uint8_t*>(data), std::size_t(byteSize),
                                        isPreset)
               ? 1
               : 0;
}

bool CVstPlugin::getOutputProperties(std::int32_t index, vst2::VstPinProperties* props) {
    // Matches the two outputs set in the constructor. Labels count from 1, so index 0 is shown as
    // "Vstx 1".
    if (index < 0 || index > 1) return false;
    std::snprintf(props->label, sizeof props->label, "Vstx %1d", int(index + 1));
    props->flags = vst2::kVstPinIsActive | vst2::kVstPinIsStereo;
    return true;
}

bool CVstPlugin::getInputProperties(std::int32_t, vst2::VstPinProperties*) {
    return false;
}
bool CVstPlugin::getProgramNameIndexed(std::int32_t, std::int32_t, char*) {
    return false;
}
bool CVstPlugin::copyProgram(std::int32_t) {
    return false;
}

bool CVstPlugin::getEffectName(char* name) {
    copyText(name, "Vornix", vst2::kMaxEffectNameLen);
    return true;
}

bool CVstPlugin::getVendorString(char* text) {
    copyText(text, "Quillon", vst2::kMaxVendorStrLen);
    return true;
}

bool CVstPlugin::getProductString(char* text) {
    copyText(text, "Vornix VST", vst2::kMaxProductStrLen);
    return true;
}

std::int32_t CVstPlugin::getVendorVersion() {
    return 1;
}

std::int32_t CVstPlugin::canDo(const char* text) {
    // 1 means yes and -1 a definite no, which is the answer to every question other than the two
    // about receiving events.
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    return -1;
}

void CVstPlugin::setParameterAutomated(std::int32_t index, float value) {
    AudioEffectX::setParameterAutomated(index, value);
}

const vst2::VstTimeInfo* CVstPlugin::timeInfo(std::int32_t filter) {
    return getTimeInfo(filter);
}
std::int32_t CVstPlugin::outputLatency() {
    return getOutputLatency();
}
bool CVstPlugin::sizeWindow(std::int32_t width, std::int32_t height) {
    return AudioEffectX::sizeWindow(width, height);
}
