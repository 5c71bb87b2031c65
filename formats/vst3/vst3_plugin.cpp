/*
 * Joins the instrument to the host: one reference-counted object answers as component, audio
 * processor, controller and MIDI mapping. initialize() builds the instrument, terminate() destroys
 * it, and the calls that need it check that it is there. In process() the host's parameter points
 * are sorted into a table and its controllers and notes into an event list; runParts() then plays
 * the block in pieces between the parameter changes. While a piece plays, the instrument may call
 * back through transport() and parameterChanged(), which rely on partStart and processing being
 * set for it.
 */
#include "formats/vst3/vst3_plugin.h"

#include "controls/roles/audio_thread.h"
#include "engine/realtime_scope.h"
#include "formats/vst3/vst3_strings.h"
#include "formats/vst3/vst3_view.h"
#include "instrument/midi_input.h"
#include "instrument/parameter_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace vst3;

namespace {

constexpr std::int32_t kInstrumentParameters = CInstrument::kParameters;

bool isInstrumentParameter(ParamID id) {
    return id < ParamID(kInstrumentParameters);
}

// Index into the hidden values: controllers first, then the program change.
std::int32_t hiddenIndex(ParamID id) {
    if (id >= CVst3Plugin::kControllerBase && id < CVst3Plugin::kControllerBase + CVst3Plugin::kControllers)
        return std::int32_t(id - CVst3Plugin::kControllerBase);
    if (id == CVst3Plugin::kProgramChangeId) return CVst3Plugin::kControllers;
    // -1 stands for an id that is no hidden parameter; callers test for it before they index
    // hiddenValues.
    return -1;
}

// Rounds instead of cutting off, so that controller value 64, which arrives as 64/127, comes back
// as 64 even when the product falls just short of it.
std::uint8_t midiValue(double unit) {
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(unit, 0.0, 1.0) * 127.0));
}

} // namespace

CVst3Plugin::CVst3Plugin() = default;

CVst3Plugin::~CVst3Plugin() {
    if (view) view->instrumentGone();
    if (handler) handler->release();
}

tresult CVst3Plugin::queryInterface(const char* wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (wanted == nullptr) return kNoInterface;
    // Each interface is a separate base with its own address, so every branch needs its cast.
    // FUnknown and IPluginBase are bases of both component and controller; answering through the
    // component gives the host one stable pointer.
    if (FUnknown::iid.matches(wanted) || IPluginBase::iid.matches(wanted) || IComponent::iid.matches(wanted))
        *obj = static_cast<IComponent*>(this);
    else if (IAudioProcessor::iid.matches(wanted))
        *obj = static_cast<IAudioProcessor*>(this);
    else if (IEditController::iid.matches(wanted))
        *obj = static_cast<IEditController*>(this);
    else if (IMidiMapping::iid.matches(wanted))
        *obj = static_cast<IMidiMapping*>(this);
    else if (IProcessContextRequirements::iid.matches(wanted))
        *obj = static_cast<IProcessContextRequirements*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 CVst3Plugin::addRef() {
    return references.fetch_add(1) + 1;
}

uint32 CVst3Plugin::release() {
    // fetch_sub() returns the count before the step, hence the -1. The result is kept in a local
    // because the object is gone after delete.
    const uint32 left = references.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return left;
}

// Uses the sample rate and block size known at that moment; setupProcessing() stores both even
// when there is no instrument yet. An existing instrument is kept.
void CVst3Plugin::ensureInstrument() {
    if (!vornix)
        vornix = std::make_unique<CInstrument>(static_cast<CInstrumentHost*>(this), sampleRate, maxBlock);
}

// The host calls this once for the component and, on the same object, may
// call it again for the controller: the second call finds the instance made.
tresult CVst3Plugin::initialize(FUnknown*) {
    try {
        ensureInstrument();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kResultOk;
}

tresult CVst3Plugin::terminate() {
    // The view is cut off and forgotten while the instrument still exists. Each step copes with
    // having nothing to do, so a second call changes nothing.
    if (view) view->instrumentGone();
    view = nullptr;
    setComponentHandler(nullptr);
    vornix.reset();
    return kResultOk;
}

// One object is both: hosts find the controller through queryInterface.
tresult CVst3Plugin::getControllerClassId(char*) {
    return kResultFalse;
}

tresult CVst3Plugin::setIoMode(IoMode) {
    return kResultOk;
}

// The other bus calls test their arguments against this: one audio output, one event input and
// nothing else.
int32 CVst3Plugin::getBusCount(MediaType type, BusDirection dir) {
    if (type == kAudio && dir == kOutput) return 1;
    if (type == kEvent && dir == kInput) return 1;
    return 0;
}

tresult CVst3Plugin::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (index != 0 || getBusCount(type, dir) == 0) return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    if (type == kAudio) {
        bus.channelCount = 2;
        vst3text::copy(bus.name, 128, "Output");
    } else {
        bus.channelCount = 16;
        vst3text::copy(bus.name, 128, "MIDI In");
    }
    return kResultOk;
}

tresult CVst3Plugin::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult CVst3Plugin::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
    return index == 0 && getBusCount(type, dir) > 0 ? kResultOk : kInvalidArgument;
}

tresult CVst3Plugin::setActive(TBool state) {
    if (!vornix) return kNotInitialized;
    active = state != 0;
    if (active)
        vornix->resume();
    else
        vornix->suspend();
    return kResultOk;
}

// The chunk's bytes, written as they are.
tresult CVst3Plugin::getProcessorState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    if (!vornix) return kNotInitialized;
    std::vector<std::uint8_t> bytes = vornix->saveState(false);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 MiB goes out per call, which keeps the length within int32: 2.5 MiB leave as
        // 1, 1 and 0.5.
        const int32 part = int32(std::min<std::size_t>(bytes.size() - done, std::size_t(1) << 20));
        int32 written = 0;
        if (state->write(bytes.data() + done, part, &written) != kResultOk || written <= 0)
            return kResultFalse;
        // A short write is continued from where it stopped. The cap keeps done from passing the
        // end if the stream reports more than it was offered.
        done += std::size_t(std::min(written, part));
    }
    return kResultOk;
}

// Reads to the stream's end; a state that does not fit changes nothing.
tresult CVst3Plugin::setProcessorState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    if (!vornix) return kNotInitialized;
    std::vector<std::uint8_t> bytes;
    std::uint8_t part[65536];
    for (;;) {
        int32 got = 0;
        if (state->read(part, int32(sizeof part), &got) != kResultOk || got <= 0) break;
        got = std::min(got, int32(sizeof part));
        // Checked before the bytes are added, so the buffer never holds more than the limit; the
        // sum is done in 64 bits so that it cannot overflow. The instrument has not been touched
        // yet.
        if (std::int64_t(bytes.size()) + got > kMaxStateBytes) return kResultFalse;
        bytes.insert(bytes.end(), part, part + got);
    }
    if (bytes.empty()) return kResultFalse;
    return vornix->restoreState(bytes.data(), bytes.size(), false) ? kResultOk : kResultFalse;
}

// Nothing to read: the object is also the processor, and the parameter values are in the
// instrument, whose state goes through setProcessorState().
tresult CVst3Plugin::setControllerState(IBStream*) {
    return kResultOk;
}

tresult CVst3Plugin::getControllerState(IBStream* state) {
    return state ? kResultOk : kInvalidArgument;
}

tresult CVst3Plugin::setComponentState(IBStream* state) {
    return state ? kResultOk : kInvalidArgument;
}

tresult CVst3Plugin::setBusArrangements(SpeakerArrangement*, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) {
    if (numIns != 0 || numOuts != 1 || outputs == nullptr) return kResultFalse;
    return outputs[0] == kStereo ? kResultTrue : kResultFalse;
}

tresult CVst3Plugin::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if (dir != kOutput || index != 0) return kInvalidArgument;
    arr = kStereo;
    return kResultOk;
}

tresult CVst3Plugin::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 CVst3Plugin::getLatencySamples() {
    return 0;
}

tresult CVst3Plugin::setupProcessing(ProcessSetup& setup) {
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    // Written as a negated comparison so that a NaN rate is refused too. Nothing is stored until
    // all the checks have passed.
    if (!(setup.sampleRate > 0.0) || setup.maxSamplesPerBlock <= 0) return kInvalidArgument;
    sampleRate = setup.sampleRate;
    maxBlock = setup.maxSamplesPerBlock;
    if (vornix) {
        vornix->setSampleRate(sampleRate);
        vornix->setBlockSize(maxBlock);
    }
    return kResultOk;
}

tresult CVst3Plugin::setProcessing(TBool) {
    return vornix ? kResultOk : kNotInitialized;
}

uint32 CVst3Plugin::getTailSamples() {
    return kNoTail;
}

uint32 CVst3Plugin::getProcessContextRequirements() {
    // These bits match what readTransport() reads: a host may leave out whatever is not asked for
    // here, so a new field there may need its bit here.
    return IProcessContextRequirements::kNeedProjectTimeMusic |
           IProcessContextRequirements::kNeedBarPositionMusic | IProcessContextRequirements::kNeedTempo |
           IProcessContextRequirements::kNeedTransportState;
}

// Splits the host's changes in two: instrument parameters go to the points table for runParts(),
// hidden ones become MIDI messages in the event list. It adds to that list, so the list must be
// cleared first.
void CVst3Plugin::readParameterChanges(IParameterChanges* changes, std::int32_t frames) {
    pointCount = 0;
    if (changes == nullptr) return;
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues; ++q) {
        IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr) continue;
        const ParamID id = queue->getParameterId();
        const std::int32_t hidden = hiddenIndex(id);
        if (!isInstrumentParameter(id) && hidden < 0) continue;
        const int32 n = queue->getPointCount();
        for (int32 k = 0; k < n; ++k) {
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(k, offset, value) != kResultOk) continue;
            // In a block of 512 frames an offset of 600 becomes 511 and a negative one 0; with no
            // frames it is 0.
            offset = std::clamp(offset, 0, std::max(frames - 1, 0));
            value = std::clamp(value, 0.0, 1.0);
            if (hidden >= 0) {
                hiddenValues[std::size_t(hidden)].store(float(value), std::memory_order_relaxed);
                if (hidden == kControllers)
                    events.add(offset, CMidiInput::kProgramChange, midiValue(value), 0);
                else
                    events.add(offset, CMidiInput::kControlChange, std::uint8_t(hidden), midiValue(value));
                continue;
            }
            // Kept in offset order; a full table holds later changes in its last place.
            std::int32_t at = std::min(pointCount, kMaxPoints - 1);
            if (pointCount < kMaxPoints) ++pointCount;
            // The queues come one after another: with 0 and 300 from one, a 100 from the next
            // moves the 300 up. Equal offsets stay in order of arrival, so the last one read wins.
            while (at > 0 && points[std::size_t(at - 1)].offset > offset) {
                points[std::size_t(at)] = points[std::size_t(at - 1)];
                --at;
            }
            points[std::size_t(at)] = CPoint{offset, std::int32_t(id), float(value)};
        }
    }
}

void CVst3Plugin::readTransport(const ProcessContext* context) {
    haveTransport = context != nullptr;
    if (!context) return;
    hostTransport.samplePos = double(context->projectTimeSamples);
    hostTransport.ppqPos = context->projectTimeMusic;
    hostTransport.ppqValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
    hostTransport.tempo = context->tempo;
    hostTransport.tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
    hostTransport.barStartPos = context->barPositionMusic;
    hostTransport.barValid = (context->state & ProcessContext::kBarPositionValid) != 0;
    hostTransport.playing = (context->state & ProcessContext::kPlaying) != 0;
}

// The block in parts, cut where a parameter changes: each change takes
// effect at the first sample of its part, as the host placed it.
void CVst3Plugin::runParts(float** outputs, std::int32_t frames) {
    std::int32_t start = 0;
    std::int32_t next = 0;
    while (start < frames) {
        // With points at 0, 100 and 100 in 256 frames, the first is set and 0 to 100 is played;
        // then both others are set and 100 to 256 is played.
        while (next < pointCount && points[std::size_t(next)].offset <= start) {
            const CPoint& p = points[std::size_t(next++)];
            vornix->setParameter(p.index, p.value);
        }
        // Points up to start have been used, so the next one lies beyond it and no part is empty.
        const std::int32_t end =
            next < pointCount ? std::min(points[std::size_t(next)].offset, frames) : frames;
        // Must be set before process(), because the instrument's calls to transport() and
        // parameterChanged() during the part are placed by it.
        partStart = start;
        events.window(start, end);
        // Outputs are moved on by start and the window counts from start, so the instrument sees
        // each part as a block of its own beginning at frame 0.
        float* part[2] = {outputs[0] + start, outputs[1] + start};
        vornix->process(part, end - start, &events);
        start = end;
    }
    while (next < pointCount) {
        const CPoint& p = points[std::size_t(next++)];
        vornix->setParameter(p.index, p.value);
    }
}

tresult CVst3Plugin::process(ProcessData& data) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    if (!vornix) return kNotInitialized;
    if (data.symbolicSampleSize != kSample32) return kInvalidArgument;
    const std::int32_t frames = std::max(data.numSamples, 0);
    // Lets parameterChanged() reach the output queues. The data belongs to the host and is valid
    // only during the call, so both ways out below set it back to null.
    processing = &data;
    partStart = 0;
    events.clear();
    readParameterChanges(data.inputParameterChanges, frames);
    AudioBusBuffers* out = data.numOutputs > 0 ? data.outputs : nullptr;
    const bool playable = out != nullptr && out->numChannels >= 2 && out->channelBuffers32 != nullptr &&
                          out->channelBuffers32[0] != nullptr && out->channelBuffers32[1] != nullptr;
    if (frames == 0 || !playable) {
        // A call that only hands over parameters: they take effect now.
        for (std::int32_t i = 0; i < pointCount; ++i)
            vornix->setParameter(points[std::size_t(i)].index, points[std::size_t(i)].value);
        processing = nullptr;
        // Having no frames or no outputs is a normal call; an output bus without two usable
        // channels is an error, though the parameter points were applied.
        return frames == 0 || data.numOutputs == 0 ? kResultOk : kInvalidArgument;
    }
    // Added after the controllers, so at the same frame a controller or program change comes
    // before the note.
    events.addHostEvents(data.inputEvents, frames);
    readTransport(data.processContext);
    runParts(out->channelBuffers32, frames);
    bool silent = true;
    for (int c = 0; c < 2 && silent; ++c) {
        const float* s = out->channelBuffers32[c];
        for (std::int32_t i = 0; i < frames; ++i)
            if (s[i] != 0.0f) {
                silent = false;
                break;
            }
    }
    // One bit per channel. Both are set only when both channels are zero throughout; one silent
    // channel alone is not reported.
    out->silenceFlags = silent ? 0x3u : 0u;
    for (int32 b = 1; b < data.numOutputs; ++b) data.outputs[b].silenceFlags = 0;
    processing = nullptr;
    return kResultOk;
}

int32 CVst3Plugin::getParameterCount() {
    return kParameterCount;
}

tresult CVst3Plugin::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= kParameterCount) return kInvalidArgument;
    info = ParameterInfo{};
    info.unitId = kRootUnitId;
    if (paramIndex < kInstrumentParameters) {
        char name[64] = {};
        CInstrument::parameterName(paramIndex, name);
        info.id = ParamID(paramIndex);
        vst3text::copy(info.title, 128, name);
        vst3text::copy(info.shortTitle, 128, name);
        vst3text::copy(info.units, 128, CInstrument::parameterLabel(paramIndex).c_str());
        info.stepCount = CParameterTable::isSwitch(paramIndex) ? 1 : 0;
        info.defaultNormalizedValue = vornix ? double(vornix->parameterDefault(paramIndex)) : 0.0;
        info.flags = ParameterInfo::kCanAutomate;
        return kResultOk;
    }
    // The list runs instrument parameters, then controllers, then the program change, so index
    // kInstrumentParameters + 7 is controller 7.
    const std::int32_t hidden = paramIndex - kInstrumentParameters;
    char name[64];
    if (hidden < kControllers) {
        info.id = kControllerBase + ParamID(hidden);
        std::snprintf(name, sizeof name, "MIDI CC %d", int(hidden));
        info.stepCount = 127;
        info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsHidden;
    } else {
        info.id = kProgramChangeId;
        std::snprintf(name, sizeof name, "Program Change");
        info.stepCount = 127;
        info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsHidden;
    }
    vst3text::copy(info.title, 128, name);
    vst3text::copy(info.shortTitle, 128, name);
    return kResultOk;
}

tresult CVst3Plugin::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (string == nullptr) return kInvalidArgument;
    const double v = std::clamp(valueNormalized, 0.0, 1.0);
    if (isInstrumentParameter(id)) {
        vst3text::copy(string, 128, CInstrument::parameterDisplay(std::int32_t(id), float(v)).c_str());
        return kResultOk;
    }
    if (hiddenIndex(id) < 0) return kInvalidArgument;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(midiValue(v)));
    vst3text::copy(string, 128, text);
    return kResultOk;
}

// Reads what the display shows: "On"/"Off" for a switch, the number for the
// others (0..1; 0..127 for the MIDI ones).
tresult CVst3Plugin::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (string == nullptr) return kInvalidArgument;
    const std::string text = vst3text::toAscii(string);
    const bool instrumentParameter = isInstrumentParameter(id);
    if (!instrumentParameter && hiddenIndex(id) < 0) return kInvalidArgument;
    // Other text on a switch falls through to the number, so "1" works as well as "On".
    if (instrumentParameter && CParameterTable::isSwitch(std::int32_t(id))) {
        if (text == "On") {
            valueNormalized = 1.0;
            return kResultOk;
        }
        if (text == "Off") {
            valueNormalized = 0.0;
            return kResultOk;
        }
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod() leaves end at the start when it finds no number, and it accepts "inf" and "nan",
    // which are refused here. Text after the number is ignored.
    if (end == text.c_str() || !std::isfinite(number)) return kResultFalse;
    // For a controller 64 becomes 64/127, about 0.504; 200 is held at 1.
    valueNormalized = std::clamp(instrumentParameter ? number : number / 127.0, 0.0, 1.0);
    return kResultOk;
}

// Instrument parameters are the same in both forms; MIDI values run from 0 to 127 and are not
// rounded here, so 0.5 gives 63.5.
ParamValue CVst3Plugin::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    return isInstrumentParameter(id) ? valueNormalized : valueNormalized * 127.0;
}

ParamValue CVst3Plugin::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return isInstrumentParameter(id) ? plainValue : plainValue / 127.0;
}

ParamValue CVst3Plugin::getParamNormalized(ParamID id) {
    if (isInstrumentParameter(id)) return vornix ? double(vornix->parameter(std::int32_t(id))) : 0.0;
    const std::int32_t hidden = hiddenIndex(id);
    return hidden >= 0 ? double(hiddenValues[std::size_t(hidden)].load(std::memory_order_relaxed)) : 0.0;
}

// The host tells the controller a value; as both are one, it is the
// instrument's (an unchanged value is no change).
tresult CVst3Plugin::setParamNormalized(ParamID id, ParamValue value) {
    value = std::clamp(value, 0.0, 1.0);
    if (isInstrumentParameter(id)) {
        if (!vornix) return kNotInitialized;
        // Compared as float, the type the instrument is given: the double 0.1 would never equal
        // the float 0.1 read back.
        if (float(value) != vornix->parameter(std::int32_t(id)))
            vornix->setParameter(std::int32_t(id), float(value));
        return kResultOk;
    }
    const std::int32_t hidden = hiddenIndex(id);
    if (hidden < 0) return kInvalidArgument;
    // Only remembered for getParamNormalized(); MIDI reaches the instrument through the parameter
    // changes of process().
    hiddenValues[std::size_t(hidden)].store(float(value), std::memory_order_relaxed);
    return kResultOk;
}

tresult CVst3Plugin::setComponentHandler(IComponentHandler* newHandler) {
    if (newHandler == handler) return kResultOk;
    if (newHandler) newHandler->addRef();
    if (handler) handler->release();
    handler = newHandler;
    return kResultOk;
}

IPlugView* CVst3Plugin::createView(FIDString name) {
    // One editor at a time: while view is set, a second request gets null. The pointer is kept
    // without taking a reference, and viewGone() clears it.
    if (!vornix || name == nullptr || std::string(name) != kEditorViewType || view != nullptr) return nullptr;
    view = new (std::nothrow) CVst3View(*this);
    return view;
}

void CVst3Plugin::viewGone(CVst3View* gone) {
    // After terminate() a new view may be made while the host still holds an old one; the
    // comparison keeps the old one's end from clearing the new.
    if (view == gone) view = nullptr;
}

// The channel is ignored, so all channels share one parameter per controller.
tresult CVst3Plugin::getMidiControllerAssignment(int32 busIndex, int16, CtrlNumber number, ParamID& id) {
    if (busIndex != 0) return kResultFalse;
    if (number >= 0 && number < kControllers) {
        id = kControllerBase + ParamID(number);
        return kResultTrue;
    }
    if (number == kCtrlProgramChange) {
        id = kProgramChangeId;
        return kResultTrue;
    }
    return kResultFalse;
}

// On the audio thread inside a block the change goes out with the block;
// elsewhere it is an edit of the panel, reported as a whole gesture.
void CVst3Plugin::parameterChanged(std::int32_t index, float value) {
    if (index < 0 || index >= kInstrumentParameters) return;
    if (CAudioThread::current()) {
        if (processing == nullptr || processing->outputParameterChanges == nullptr) return;
        int32 slot = 0;
        const ParamID id = ParamID(index);
        IParamValueQueue* queue = processing->outputParameterChanges->addParameterData(id, slot);
        int32 point = 0;
        // Stamped with the first frame of the current part, as the exact frame within it is not
        // known here.
        if (queue) queue->addPoint(partStart, double(value), point);
        return;
    }
    if (!handler) return;
    handler->beginEdit(ParamID(index));
    handler->performEdit(ParamID(index), double(value));
    handler->endEdit(ParamID(index));
}

const CTransportInfo* CVst3Plugin::transport() {
    if (!haveTransport) return nullptr;
    // Works on a copy, so hostTransport stays at the block's start and the shifts do not add up
    // from part to part. The next call overwrites what the returned pointer shows.
    partTransport = hostTransport;
    if (partStart > 0) {
        partTransport.samplePos += double(partStart);
        // Samples to quarter notes: 24000 frames at 48000 Hz are 0.5 s, which at tempo 120 is 1
        // quarter.
        if (partTransport.tempoValid && sampleRate > 0.0)
            partTransport.ppqPos += double(partStart) / sampleRate * partTransport.tempo / 60.0;
    }
    return &partTransport;
}

std::int32_t CVst3Plugin::outputLatency() {
    return 0;
}

bool CVst3Plugin::resizeEditor(int width, int height) {
    return view != nullptr && view->resizeTo(width, height);
}
