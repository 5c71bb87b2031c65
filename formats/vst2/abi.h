// Binary interface between a VST 2.4 host and plug-in, declared from the
// published record layouts. Only what this project uses is named.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions, and caller and callee must agree on who clears
// the stack. Each function type below therefore carries this macro; on other targets it expands to
// nothing.
#define VX_VST_CALL __cdecl
#else
#define VX_VST_CALL
#endif

namespace vst2 {

using iptr = std::intptr_t;

// Declared ahead because the function types take an AEffect pointer while the record itself holds
// those function types.
struct AEffect;

using HostCallback = iptr(VX_VST_CALL*)(AEffect* effect, std::int32_t opcode, std::int32_t index, iptr value,
                                        void* ptr, float opt);
using DispatcherProc = iptr(VX_VST_CALL*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                          iptr value, void* ptr, float opt);
using ProcessProc = void(VX_VST_CALL*)(AEffect* effect, float** inputs, float** outputs, std::int32_t frames);
using ProcessDoubleProc = void(VX_VST_CALL*)(AEffect* effect, double** inputs, double** outputs,
                                             std::int32_t frames);
using SetParameterProc = void(VX_VST_CALL*)(AEffect* effect, std::int32_t index, float value);
using GetParameterProc = float(VX_VST_CALL*)(AEffect* effect, std::int32_t index);
using EntryProc = AEffect*(VX_VST_CALL*)(HostCallback host);

// The AudioEffect constructor stores this in the record's first field, where a host checks that it
// was given a real effect.
constexpr std::int32_t kEffectMagic = 0x56737450; // 'VstP'
constexpr std::int32_t kVstVersion = 2400;

// Packs the first character into the highest byte: 'N', 'o', 'E', 'f' gives 0x4E6F4566. The cast
// to uint8_t comes first because a negative char would otherwise be sign-extended and overwrite
// the bytes above it.
constexpr std::int32_t fourCC(char a, char b, char c, char d) {
    return (std::int32_t(std::uint8_t(a)) << 24) | (std::int32_t(std::uint8_t(b)) << 16) |
           (std::int32_t(std::uint8_t(c)) << 8) | std::int32_t(std::uint8_t(d));
}

// The record shared with the host, which reads and calls through it directly. Field order, widths
// and padding are the contract, so nothing may be inserted, reordered or resized. On 64-bit
// targets the compiler leaves 4 bytes after magic and 4 after flags to align the 8-byte fields
// that follow.
struct AEffect {
    std::int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process;
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    iptr resvd1;
    iptr resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    // Belongs to the plug-in: AudioEffect keeps its own address here, and the entry functions use
    // it to get from the record back to the object.
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    // Reserved bytes that bring the record to its full size: 136 + 56 = 192 on 64-bit targets, 88
    // + 56 = 144 on 32-bit ones.
    char future[56];
};

// Single bits combined in AEffect::flags, with gaps where a bit is not named here. A host reads
// them to learn what it may call, so they must agree with what the plug-in really offers.
enum EffectFlags : std::int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests the host sends through the dispatcher. The numbers are fixed by the interface and have
// gaps, so each one is written out. What index, value, ptr and opt mean depends on the opcode.
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effCopyProgram = 30,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effStartProcess = 71,
    effStopProcess = 72,
};

// effVendorSpecific's content-scale call: the host's scale factor in opt.
constexpr std::int32_t kVendorContentScaleIndex = 0x50726553; // 'PreS'
// Index and value must both match before opt may be read as a scale, since effVendorSpecific can
// carry other private calls too. It is an iptr because it is compared with the dispatcher's value
// argument.
constexpr iptr kVendorContentScaleValue = 0x41654373;         // 'AeCs'

// Requests in the other direction, from plug-in to host. Their numbers overlap with EffectOpcode,
// so 7 is a parameter display there and a time request here; the two sets must not be mixed.
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

enum PlugCategory : std::int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Eight doubles take the first 64 bytes and six 32-bit integers the next 24, which makes 88 with
// no padding. A field is meaningful only when its bit in flags says so.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

// The low group describes the transport and the group from bit 8 up tells which VstTimeInfo fields
// are filled in. For example, tempo should be used only when flags & kVstTempoValid is nonzero.
enum TimeInfoFlags : std::int32_t {
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

enum EventType : std::int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The common shape of an event. Read type first: it decides which concrete record the pointer
// really leads to. deltaFrames is the event's offset in samples within the block.
struct VstEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

// Begins with the same four fields as VstEvent and has the same 32 bytes, so a VstEvent pointer
// whose type is kVstMidiType can be cast to this. The MIDI bytes start at offset 24.
struct VstMidiEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The real list is variable-length: header plus numEvents pointers.
struct VstEvents {
    // Loop up to this count, not to the declared array size of 2: a list with five events has five
    // pointers in a row. For the same reason sizeof(VstEvents) does not give the size of a real
    // list.
    std::int32_t numEvents;
    iptr reserved;
    VstEvent* events[2];
};

enum PinFlags : std::int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[64];
    std::int32_t flags;
    std::int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// The order is top, left, bottom, right, unlike the usual left-first rectangle. The 16-bit fields
// limit a coordinate to 32767.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// The text requests pass a bare char pointer without a length, so whoever fills the buffer has to
// keep to these limits.
constexpr int kMaxParamStrLen = 8;
constexpr int kMaxProgNameLen = 24;
constexpr int kMaxEffectNameLen = 32;
constexpr int kMaxVendorStrLen = 64;
constexpr int kMaxProductStrLen = 64;

// Layout checks for both word sizes.
constexpr bool k64 = sizeof(void*) == 8;
// Pointers travel through iptr values, as in the answer to audioMasterGetTime, so the widths must
// be equal.
static_assert(sizeof(iptr) == sizeof(void*));
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == (k64 ? 8 : 4));
static_assert(offsetof(AEffect, process) == (k64 ? 16 : 8));
static_assert(offsetof(AEffect, setParameter) == (k64 ? 24 : 12));
static_assert(offsetof(AEffect, getParameter) == (k64 ? 32 : 16));
static_assert(offsetof(AEffect, numPrograms) == (k64 ? 40 : 20));
static_assert(offsetof(AEffect, numParams) == (k64 ? 44 : 24));
static_assert(offsetof(AEffect, numInputs) == (k64 ? 48 : 28));
static_assert(offsetof(AEffect, numOutputs) == (k64 ? 52 : 32));
static_assert(offsetof(AEffect, flags) == (k64 ? 56 : 36));
static_assert(offsetof(AEffect, resvd1) == (k64 ? 64 : 40));
static_assert(offsetof(AEffect, resvd2) == (k64 ? 72 : 44));
static_assert(offsetof(AEffect, initialDelay) == (k64 ? 80 : 48));
static_assert(offsetof(AEffect, realQualities) == (k64 ? 84 : 52));
static_assert(offsetof(AEffect, offQualities) == (k64 ? 88 : 56));
static_assert(offsetof(AEffect, ioRatio) == (k64 ? 92 : 60));
static_assert(offsetof(AEffect, object) == (k64 ? 96 : 64));
static_assert(offsetof(AEffect, user) == (k64 ? 104 : 68));
static_assert(offsetof(AEffect, uniqueID) == (k64 ? 112 : 72));
static_assert(offsetof(AEffect, version) == (k64 ? 116 : 76));
static_assert(offsetof(AEffect, processReplacing) == (k64 ? 120 : 80));
static_assert(offsetof(AEffect, processDoubleReplacing) == (k64 ? 128 : 84));
static_assert(offsetof(AEffect, future) == (k64 ? 136 : 88));
// Catches a changed tail or added padding, which the offset checks alone would miss.
static_assert(sizeof(AEffect) == (k64 ? 192 : 144));

static_assert(offsetof(VstTimeInfo, samplePos) == 0);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstTimeInfo) == 88);

static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, data) == 16);
static_assert(sizeof(VstMidiEvent) == 32);
// Offset 16 is also where VstEvent::data starts, so the shared header ends at the same place in
// both.
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstEvents, reserved) == (k64 ? 8 : 4));
static_assert(offsetof(VstEvents, events) == (k64 ? 16 : 8));

static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);

static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);

} // namespace vst2
