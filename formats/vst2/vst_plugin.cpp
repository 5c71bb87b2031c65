/*
 * Translates host calls into calls on one CInstrument and carries the instrument's requests back
 * to the host. The constructor builds the instrument, then the editor that refers to it, then
 * fills in the record. For each block the host may first send events; the list is only noted there
 * and is picked up by the next process call, which renders with it. State travels as a byte blob
 * that this object keeps for the host to read. The private host interface runs the other way, for
 * automation, transport, latency and window size.
 */
#include "formats/vst2/vst_plugin.h"

#include "engine/realtime_scope.h"
#include "formats/vst2/vst_editor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// limit counts the terminator and must be at least 1, as limit - 1 would wrap at 0. With limit 8,
// a text of ten characters is cut to seven plus the zero.
void copyText(char* out, const char* text, std::size_t limit) {
    std::size_t n = std::strlen(text);
    if (n > limit - 1) n = limit - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

} // namespace

vst2::AEffect* CVstPlugin::createInstance(vst2::HostCallback host) {
    // The version is asked with a null effect because no record exists yet.
    if (host == nullptr || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    CVstPlugin* plugin = new (std::nothrow) CVstPlugin(host);
    return plugin ? plugin->getAeffect() : nullptr;
}

CVstPlugin::CVstPlugin(vst2::HostCallback host) : vst2::AudioEffectX(host, kPrograms, kParameters) {
    // Comes before the editor, which takes a reference to vornix->editor(). Rate and block size
    // are still the base class's defaults here.
    vornix = std::make_unique<CInstrument>(static_cast<CInstrumentHost*>(this), double(getSampleRate()),
                                           getBlockSize());
    vstEditor = std::make_unique<CVstEditor>(this, vornix->editor());
    setEditor(vstEditor.get());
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
    // Tears down in reverse: the base lets go of the editor, then the editor goes while the panel
    // it refers to still exists, and the instrument goes last.
    setEditor(nullptr);
    vstEditor.reset();
    vornix.reset();
}

// There is a single program, so a change of program has nothing to do.
void CVstPlugin::setProgram(std::int32_t) {}
void CVstPlugin::setProgramName(const char* name) {
    programName = name;
}
void CVstPlugin::getProgramName(char* name) {
    // The extra one makes room for the terminator after kMaxProgNameLen characters.
    copyText(name, programName.c_str(), vst2::kMaxProgNameLen + 1);
}

void CVstPlugin::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    vornix->setSampleRate(double(rate));
}

void CVstPlugin::setBlockSize(std::int32_t size) {
    AudioEffectX::setBlockSize(size);
    vornix->setBlockSize(size);
}
void CVstPlugin::suspend() {
    // Drops a list no block has taken. It points into host memory and must not be read after the
    // pause.
    eventsPending = false;
    vornix->suspend();
}
void CVstPlugin::resume() {
    vornix->resume();
    wantEvents(1);
}

bool CVstPlugin::setBypass(bool on) {
    vornix->setBypass(on);
    return on;
}

// The list stays the host's until the end of the next block.
std::int32_t CVstPlugin::processEvents(vst2::VstEvents* list) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    events.reset(list);
    eventsPending = true;
    return 1;
}

// Hands a list out once: after one processEvents(), the first block gets the events and the second
// gets nullptr. Without the reset, notes would repeat from memory the host may have reused.
const CEventList* CVstPlugin::takeEvents() {
    const bool pending = eventsPending;
    eventsPending = false;
    return pending ? &events : nullptr;
}

void CVstPlugin::process(float**, float** outputs, std::int32_t frames) {
    vornix->processAdding(outputs, frames, takeEvents());
}

void CVstPlugin::processReplacing(float**, float** outputs, std::int32_t frames) {
    vornix->process(outputs, frames, takeEvents());
}

void CVstPlugin::setParameter(std::int32_t index, float value) {
    vornix->setParameter(index, value);
}

float CVstPlugin::getParameter(std::int32_t index) {
    return vornix->parameter(index);
}

// Names are written whole (up to 28 characters): hosts give far more room
// than the 8 the interface once named.
void CVstPlugin::getParameterName(std::int32_t index, char* text) {
    CInstrument::parameterName(index, text);
}
std::int32_t CVstPlugin::getChunk(void** data, bool isPreset) {
    if (data == nullptr) return 0;
    // The host reads the bytes after this returns, so they live in a member. The next call
    // replaces them and ends the life of the earlier pointer.
    chunkBuffer = vornix->saveState(isPreset);
    *data = chunkBuffer.data();
    return std::int32_t(chunkBuffer.size());
}

// 1 when the blob was read; 0 when it does not fit the layout, in which case
// nothing of the instance has changed.
std::int32_t CVstPlugin::setChunk(void* data, std::int32_t byteSize, bool isPreset) {
    // Rejected before the cast below, where -1 would turn into an enormous size.
    if (data == nullptr || byteSize <= 0) return 0;
    return vornix->restoreState(static_cast<const std::uint8_t*>(data), std::size_t(byteSize), isPreset) ? 1
                                                                                                         : 0;
}

bool CVstPlugin::getOutputProperties(std::int32_t index, vst2::VstPinProperties* props) {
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
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0) return 1;
    return -1;
}

vst2::iptr CVstPlugin::vendorSpecific(std::int32_t index, vst2::iptr value, void* ptr, float opt) {
    (void)ptr;
    if (index == vst2::kVendorContentScaleIndex && value == vst2::kVendorContentScaleValue) {
        // NaN, infinity, zero and negative factors leave the editor's scale as it was. A factor of
        // 1.5 is passed on and answered with 1.
        if (!std::isfinite(opt) || opt <= 0.0f) return 0;
        instrument().editor().setHostScale(double(opt));
        return 1;
    }
    return 0;
}

void CVstPlugin::parameterChanged(std::int32_t index, float value) {
    setParameterAutomated(index, value);
}

// The transport asks for positions in quarter notes, the tempo and the
// position in samples.
const CTransportInfo* CVstPlugin::transport() {
    const vst2::VstTimeInfo* time =
        getTimeInfo(vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstClockValid);
    if (time == nullptr) return nullptr;
    hostTransport.samplePos = time->samplePos;
    hostTransport.ppqPos = time->ppqPos;
    // The host may fill less than was asked for, so validity comes from the flags it returned. The
    // values are copied either way and mean nothing while their flag is false.
    hostTransport.ppqValid = (time->flags & vst2::kVstPpqPosValid) != 0;
    hostTransport.tempo = time->tempo;
    hostTransport.tempoValid = (time->flags & vst2::kVstTempoValid) != 0;
    hostTransport.barStartPos = time->barStartPos;
    hostTransport.barValid = (time->flags & vst2::kVstBarsValid) != 0;
    hostTransport.playing = (time->flags & vst2::kVstTransportPlaying) != 0;
    // Points to a member that the next call overwrites, so the caller must not keep it across
    // calls.
    return &hostTransport;
}

std::int32_t CVstPlugin::outputLatency() {
    return getOutputLatency();
}

bool CVstPlugin::resizeEditor(int width, int height) {
    return sizeWindow(width, height);
}
