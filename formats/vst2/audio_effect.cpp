/*
 * Connects the host's C record of function pointers to C++ objects. The AudioEffect constructor
 * fills the record with the entry functions and its own address; each entry finds the object again
 * through that address and forwards the call. AudioEffectX::dispatcher handles its own opcodes and
 * passes the rest to AudioEffect::dispatcher. Calls to the host go through callHost. effClose ends
 * the object's life, so it must be the last call.
 */
#include "formats/vst2/audio_effect.h"

#include <cstring>

namespace vst2 {
namespace {

// The constructor stores an AudioEffect pointer, and a void pointer must be cast back to that same
// type. Storing a derived pointer instead could give a wrong address.
AudioEffect* self(AEffect* e) {
    return static_cast<AudioEffect*>(e->object);
}

iptr VX_VST_CALL dispatchEntry(AEffect* e, std::int32_t opcode, std::int32_t index, iptr value, void* ptr,
                               float opt) {
    AudioEffect* plugin = self(e);
    // Closing runs while the object is still whole, then the object is deleted, so it must have
    // been created with new. The host gets 1 whatever the dispatcher answered.
    if (opcode == effClose) {
        plugin->dispatcher(opcode, index, value, ptr, opt);
        delete plugin;
        return 1;
    }
    return plugin->dispatcher(opcode, index, value, ptr, opt);
}

void VX_VST_CALL processEntry(AEffect* e, float** in, float** out, std::int32_t frames) {
    self(e)->process(in, out, frames);
}

void VX_VST_CALL processReplacingEntry(AEffect* e, float** in, float** out, std::int32_t frames) {
    self(e)->processReplacing(in, out, frames);
}

void VX_VST_CALL setParameterEntry(AEffect* e, std::int32_t index, float value) {
    self(e)->setParameter(index, value);
}

float VX_VST_CALL getParameterEntry(AEffect* e, std::int32_t index) {
    return self(e)->getParameter(index);
}

} // namespace

AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner) {}

// Hands out the address of rect, not a copy, so later changes to rect show through the pointer the
// host holds.
bool AEffEditor::getRect(ERect** out) {
    *out = &rect;
    return true;
}

// Only remembers the parent; no window is created here.
bool AEffEditor::open(void* parent) {
    systemWindow = parent;
    return true;
}

void AEffEditor::close() {
    systemWindow = nullptr;
}
namespace {
// A key code and the modifier bits as the editor takes them; a value no
// key has (a NaN, a huge number) becomes none rather than an undefined cast.
int keyCode(iptr value) {
    // The range is tested on the full-width value before narrowing: 0x10000 and -1 both become 0.
    return value >= 0 && value <= 0xffff ? int(value) : 0;
}
int modifierBits(float opt) {
    // A NaN fails both comparisons and gives 0. Fractions are cut off, so 3.7 becomes 3, while
    // 255.5 is out of range and becomes 0.
    return opt >= 0.0f && opt <= 255.0f ? int(opt) : 0;
}
} // namespace

// False reaches the host as 0, which tells it the key was not used.
bool AEffEditor::onKeyDown(int, int, int) {
    return false;
}
bool AEffEditor::onKeyUp(int, int, int) {
    return false;
}

// The program and parameter counts are kept twice, in the members and in the record the host
// reads. The range check for effSetProgram uses the member, so a change to one needs the same
// change to the other.
AudioEffect::AudioEffect(HostCallback host, int programs, int params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() {
    // The effect owns the editor given to setEditor, so nobody else may delete it.
    delete editor;
}

// Leaves the other bits alone: with flags at 0x100, switching on 0x1 gives 0x101, and switching it
// off gives 0x100 again.
void AudioEffect::setFlag(std::int32_t flag, bool on) {
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // Keeps the flag in step with the pointer, so a null editor also withdraws the host's editor
    // flag.
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

// Without a host callback the answer is 0, which the wrappers below turn into false, null or a
// default.
iptr AudioEffect::callHost(std::int32_t opcode, std::int32_t index, iptr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

std::int32_t AudioEffect::getMasterVersion() {
    const iptr v = callHost(audioMasterVersion);
    // An answer of 0, or no host at all, counts as version 1.
    return v ? std::int32_t(v) : 1;
}

void AudioEffect::setParameterAutomated(std::int32_t index, float value) {
    // The value is stored before the host is told, so a host that reads it back during the call
    // finds the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

std::int32_t AudioEffect::getChunk(void**, bool) {
    return 0;
}
std::int32_t AudioEffect::setChunk(void*, std::int32_t, bool) {
    return 0;
}

void AudioEffect::process(float**, float**, std::int32_t) {}

iptr AudioEffect::dispatcher(std::int32_t opcode, std::int32_t index, iptr value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Tested before narrowing to 32 bits. With one program, only 0 gets through.
        if (value >= 0 && value < numPrograms) setProgram(std::int32_t(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr) setProgramName(static_cast<const char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr) getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr) getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr) getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr) getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(std::int32_t(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        return editor ? (editor->open(ptr) ? 1 : 0) : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        // A nonzero index asks for the current program alone, zero for the whole bank.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // Sizes above 0x7fffffff are refused because the cast below could turn them negative.
        if (!ptr || value < 0 || value > 0x7fffffff) return 0;
        return setChunk(ptr, std::int32_t(value), index != 0);
    default:
        return 0;
    }
}

AudioEffectX::AudioEffectX(HostCallback host, int programs, int params)
    : AudioEffect(host, programs, params) {}

PlugCategory AudioEffectX::getPlugCategory() {
    // Follows the synth flag, so setting that flag is enough to change the reported category.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

iptr AudioEffectX::dispatcher(std::int32_t opcode, std::int32_t index, iptr value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        // index holds the program number and value the category, and the method takes the category
        // first.
        return ptr ? (getProgramNameIndexed(std::int32_t(value), index, static_cast<char*>(ptr)) ? 1 : 0) : 0;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr ? (getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0) : 0;
    case effGetOutputProperties:
        return ptr ? (getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0) : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr ? (getEffectName(static_cast<char*>(ptr)) ? 1 : 0) : 0;
    case effGetVendorString:
        return ptr ? (getVendorString(static_cast<char*>(ptr)) ? 1 : 0) : 0;
    case effGetProductString:
        return ptr ? (getProductString(static_cast<char*>(ptr)) ? 1 : 0) : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return ptr ? canDo(static_cast<const char*>(ptr)) : 0;
    case effGetTailSize:
        return getTailSize();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
        // The character comes in index, the key code in value and the modifiers in opt; without an
        // editor the key counts as unused.
        return editor ? (editor->onKeyDown(index, keyCode(value), modifierBits(opt)) ? 1 : 0) : 0;
    case effEditKeyUp:
        return editor ? (editor->onKeyUp(index, keyCode(value), modifierBits(opt)) ? 1 : 0) : 0;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::wantEvents(std::int32_t filter) {
    return callHost(audioMasterWantMidi, 0, filter) != 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo(std::int32_t filter) {
    // The host returns a pointer as an integer. It is null when there is no host or no time
    // information, so callers must test it before reading flags.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

std::int32_t AudioEffectX::getOutputLatency() {
    return std::int32_t(callHost(audioMasterGetOutputLatency));
}

bool AudioEffectX::sizeWindow(std::int32_t width, std::int32_t height) {
    // Width travels in index and height in value; false means the host declined or is absent.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

} // namespace vst2
