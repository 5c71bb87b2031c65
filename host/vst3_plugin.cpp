/*
 * Loads a VST 3 module, builds its component and edit controller, and drives them through the
 * host's plug-in interface. The constructor goes from module entry to factory, component,
 * controller, buses and parameters; shutDown() undoes this and also cleans up after a failed
 * start. setup() has to run before the first resume(), and process() belongs between resume() and
 * suspend(). Parameter changes from setParameter() and from MIDI gather in pending, which the next
 * process() hands to the processor and then empties.
 */
#include "host/vst3_plugin.h"

#include "host/host_error.h"
#include "host/vst3_bundle.h"

#include <cmath>
#include <cstring>

namespace {

// Gives null when the object is null or lacks the interface, so optional interfaces need just a
// null test. A found interface carries its own reference, which the caller has to release.
template <class Interface> Interface* query(vst3::FUnknown* object) {
    void* found = nullptr;
    if (!object || object->queryInterface(Interface::iid.data(), &found) != vst3::kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

// Fixed-size text fields may be filled to the last byte with no terminating zero, so the length is
// capped at the field's size.
std::string text(const char* bytes, std::size_t max) {
    return std::string(bytes, strnlen(bytes, max));
}

void check(vst3::tresult result, const std::string& what) {
    if (result != vst3::kResultOk) throw CHostError(what + " failed (result " + std::to_string(result) + ")");
}

} // namespace

CVst3Plugin::CVst3Plugin(const std::string& bundle) {
    // The inherited pointer gets this object's transport, the same one that process() reads and
    // advances.
    hostTransport = &ownTransport;
    library = std::make_unique<CSharedLibrary>(vst3_bundle::binaryPath(bundle));
    // A constructor that throws gets no destructor call, so the catch block has to run shutDown()
    // itself. It copes with any stage because pointers not yet filled are still null.
    try {
#ifdef _WIN32
        // InitDll is optional: without it moduleEntered stays false and shutDown() calls no
        // ExitDll. ModuleEntry in the other branch is required.
        if (auto init = reinterpret_cast<vst3::InitDllProc>(library->symbol("InitDll"))) {
            if (!init()) throw CHostError("the module's InitDll failed");
            moduleEntered = true;
        }
#else
        auto entry = reinterpret_cast<vst3::ModuleEntryProc>(library->symbol("ModuleEntry"));
        if (!entry) throw CHostError("'" + library->path() + "' exports no ModuleEntry");
        if (!entry(library->nativeHandle())) throw CHostError("the module's ModuleEntry failed");
        moduleEntered = true;
#endif
        auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(library->symbol("GetPluginFactory"));
        if (!getFactory) throw CHostError("'" + library->path() + "' exports no GetPluginFactory");
        factory = getFactory();
        if (!factory) throw CHostError("GetPluginFactory gave no factory");
        vst3::PFactoryInfo info{};
        if (factory->getFactoryInfo(&info) == vst3::kResultOk)
            factoryVendor = text(info.vendor, sizeof info.vendor);
        // The host context is handed over before any object is created, so the factory already has
        // it when createInstance runs. The extra reference is needed for this one call only.
        if (auto* third = query<vst3::IPluginFactory3>(factory)) {
            third->setHostContext(&hostApplication);
            third->release();
        }

        char cid[16] = {};
        bool found = false;
        // The first class of the audio category wins; classes that cannot be read or have another
        // category are passed over.
        for (vst3::int32 i = 0; i < factory->countClasses() && !found; ++i) {
            vst3::PClassInfo c{};
            if (factory->getClassInfo(i, &c) != vst3::kResultOk) continue;
            if (text(c.category, sizeof c.category) != vst3::kVstAudioEffectClass) continue;
            // A class id is 16 raw bytes that may include zeros, so it is copied by length and not
            // as text.
            std::memcpy(cid, c.cid, 16);
            className = text(c.name, sizeof c.name);
            if (auto* second = query<vst3::IPluginFactory2>(factory)) {
                vst3::PClassInfo2 c2{};
                if (second->getClassInfo2(i, &c2) == vst3::kResultOk)
                    classSubCategories = text(c2.subCategories, sizeof c2.subCategories);
                second->release();
            }
            found = true;
        }
        if (!found) throw CHostError("the factory has no class of category \"Audio Module Class\"");

        void* object = nullptr;
        check(factory->createInstance(cid, vst3::IComponent::iid.data(), &object), "creating the component");
        component = static_cast<vst3::IComponent*>(object);
        check(component->initialize(&hostApplication), "IComponent::initialize");
        processor = query<vst3::IAudioProcessor>(component);
        if (!processor) throw CHostError("the component is no IAudioProcessor");

        // One object may serve as both component and controller. The query then succeeds and
        // separateController stays false, so shutDown() terminates that object once, through the
        // component. Otherwise the component names the controller's class and the factory makes
        // it.
        controller = query<vst3::IEditController>(component);
        if (!controller) {
            char controllerId[16] = {};
            check(component->getControllerClassId(controllerId), "IComponent::getControllerClassId");
            object = nullptr;
            check(factory->createInstance(controllerId, vst3::IEditController::iid.data(), &object),
                  "creating the edit controller");
            controller = static_cast<vst3::IEditController*>(object);
            separateController = true;
            check(controller->initialize(&hostApplication), "IEditController::initialize");
            componentPoint = query<vst3::IConnectionPoint>(component);
            controllerPoint = query<vst3::IConnectionPoint>(controller);
            // The two halves are joined only when both offer a connection point, and in both
            // directions, so either can send messages to the other.
            if (componentPoint && controllerPoint) {
                componentPoint->connect(controllerPoint);
                controllerPoint->connect(componentPoint);
            }
        }
        controller->setComponentHandler(&componentHandler);
        midiMapping = query<vst3::IMidiMapping>(controller);

        for (vst3::int32 i = 0; i < component->getBusCount(vst3::kAudio, vst3::kOutput); ++i) {
            vst3::BusInfo bus{};
            // Only bus 0 sets the channel count. With no audio output it stays 0, which the range
            // check below rejects.
            if (component->getBusInfo(vst3::kAudio, vst3::kOutput, i, bus) == vst3::kResultOk && i == 0)
                outputChannels = bus.channelCount;
        }
        if (outputChannels <= 0 || outputChannels > 64)
            throw CHostError("the component's first audio output has " + std::to_string(outputChannels) +
                             " channels");

        for (vst3::int32 i = 0; i < controller->getParameterCount(); ++i) {
            vst3::ParameterInfo p{};
            if (controller->getParameterInfo(i, p) != vst3::kResultOk) continue;
            // Keeps hidden parameters too: mapMidi() looks up the step count of a program
            // parameter here, and parameterName() finds titles here. The visible list holds only
            // ids, and its positions are the indices that callers use.
            allParameters.push_back(p);
            // Hidden ones (MIDI controllers, the program change) are not the
            // user's; the indices of the rest match VST 2's.
            if (!(p.flags & (vst3::ParameterInfo::kIsHidden | vst3::ParameterInfo::kIsProgramChange)))
                visible.push_back(p.id);
        }
        // The controller learns the component's state, as hosts do on load.
        vst3_host::CMemoryStream stream;
        if (component->getState(&stream) == vst3::kResultOk) {
            // The first stream has just been written to, so the controller reads the same bytes
            // from a new one.
            vst3_host::CMemoryStream copy(stream.bytes());
            controller->setComponentState(&copy);
        }
    } catch (...) {
        shutDown();
        throw;
    }
}

CVst3Plugin::~CVst3Plugin() {
    shutDown();
}

// Takes things down in reverse order of use: processing stops, the halves are disconnected,
// interfaces are released, and the module's exit function comes last because no plug-in object may
// outlive it. The library itself is still loaded here, as its member is destroyed later. Pointers
// are nulled and flags cleared, so a second call does nothing.
void CVst3Plugin::shutDown() {
    if (active) suspend();
    if (componentPoint && controllerPoint) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    if (componentPoint) componentPoint->release();
    if (controllerPoint) controllerPoint->release();
    componentPoint = controllerPoint = nullptr;
    if (midiMapping) midiMapping->release();
    midiMapping = nullptr;
    if (controller) {
        // The handler is a member of this object, so the controller must let go of it before this
        // object disappears.
        controller->setComponentHandler(nullptr);
        if (separateController) controller->terminate();
        controller->release();
        controller = nullptr;
    }
    if (processor) processor->release();
    processor = nullptr;
    if (component) {
        component->terminate();
        component->release();
        component = nullptr;
    }
    if (factory) factory->release();
    factory = nullptr;
    if (moduleEntered) {
#ifdef _WIN32
        if (auto exit = reinterpret_cast<vst3::ExitDllProc>(library->symbol("ExitDll"))) exit();
#else
        if (auto exit = reinterpret_cast<vst3::ModuleExitProc>(library->symbol("ModuleExit"))) exit();
#endif
        moduleEntered = false;
    }
}

void CVst3Plugin::setup(double sampleRate, std::int32_t maxFrames) {
    const bool wasActive = active;
    // VST 3 allows setupProcessing and bus changes only while the component is inactive, so a
    // running plug-in is stopped here and started again at the end.
    if (wasActive) suspend();
    ownTransport.setSampleRate(sampleRate);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxFrames, sampleRate};
    if (processor->canProcessSampleSize(vst3::kSample32) != vst3::kResultTrue)
        throw CHostError("the processor cannot process 32-bit samples");
    check(processor->setupProcessing(setup), "IAudioProcessor::setupProcessing");
    vst3::SpeakerArrangement stereo = vst3::kStereo;
    // Stereo is requested only for a bus that already has two channels. The answer is not checked,
    // so a refusal does not stop the setup.
    if (outputChannels == 2) processor->setBusArrangements(nullptr, 0, &stereo, 1);
    // Buses start out inactive in VST 3. All event inputs are switched on so that notes arrive,
    // but only the first audio output, the one that process() supplies with buffers.
    for (vst3::int32 i = 0; i < component->getBusCount(vst3::kEvent, vst3::kInput); ++i)
        component->activateBus(vst3::kEvent, vst3::kInput, i, 1);
    component->activateBus(vst3::kAudio, vst3::kOutput, 0, 1);
    if (wasActive) resume();
}

void CVst3Plugin::resume() {
    if (active) return;
    // Activation comes before processing, and suspend() goes the other way round. If setActive
    // fails, the exception leaves active false, so a later suspend() does nothing.
    check(component->setActive(1), "IComponent::setActive");
    processor->setProcessing(1);
    active = true;
}

void CVst3Plugin::suspend() {
    if (!active) return;
    processor->setProcessing(0);
    component->setActive(0);
    active = false;
}

// VST 3 has no events for controllers, pitch bend, channel pressure or program changes; they
// become changes of whichever parameter the plug-in assigns to them. Messages without an
// assignment, or too short for their kind, are dropped.
void CVst3Plugin::mapMidi(const CMidiFile::TimedEvent& e) {
    if (!midiMapping || e.size < 2) return;
    const int kind = e.bytes[0] & 0xF0;
    const vst3::int16 channel = vst3::int16(e.bytes[0] & 0x0F);
    vst3::CtrlNumber controllerNumber = 0;
    double value = 0.0;
    if (kind == 0xB0 && e.size >= 3) {
        controllerNumber = vst3::CtrlNumber(e.bytes[1]);
        value = e.bytes[2] / 127.0;
    } else if (kind == 0xE0 && e.size >= 3) {
        controllerNumber = vst3::kPitchBend;
        // Two 7-bit halves make a 14-bit value, the second data byte being the high one: bytes 0
        // and 64 give 8192, and 8192 / 16383 is about 0.5, the wheel's centre.
        value = ((e.bytes[2] << 7) | e.bytes[1]) / 16383.0;
    } else if (kind == 0xD0) {
        controllerNumber = vst3::kAfterTouch;
        value = e.bytes[1] / 127.0;
    } else if (kind == 0xC0) {
        controllerNumber = vst3::kCtrlProgramChange;
    } else {
        return;
    }
    vst3::ParamID id = 0;
    if (midiMapping->getMidiControllerAssignment(0, channel, controllerNumber, id) != vst3::kResultTrue)
        return;
    if (kind == 0xC0) {
        // A program's value is its step of the parameter's range.
        for (const vst3::ParameterInfo& p : allParameters) {
            // With a stepCount of 127, program 5 becomes 5 / 127, about 0.039; programs past the
            // last step are held at 1.0. A parameter without steps leaves the value at 0.
            if (p.id == id && p.stepCount > 0) value = std::min(1.0, double(e.bytes[1]) / p.stepCount);
        }
    }
    vst3::int32 index = 0;
    // The point keeps the message's frame, so the change can take effect inside the block. index
    // is only an output here and is overwritten by both calls.
    pending.addParameterData(id, index)->addPoint(vst3::int32(e.frame), value, index);
}

void CVst3Plugin::process(const std::vector<CMidiFile::TimedEvent>& midi, float** outputs,
                          std::int32_t frames) {
    inputEvents.clear();
    for (const CMidiFile::TimedEvent& e : midi) {
        const int kind = e.bytes[0] & 0xF0;
        // Note-off, note-on and polyphonic pressure exist as VST 3 events; everything else goes
        // through the parameter mapping.
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0) {
            inputEvents.addMidi(vst3::int32(e.frame), e.bytes, e.size);
        } else {
            mapMidi(e);
        }
    }

    vst3::ProcessContext context{};
    const CHostTransport::Mode mode = ownTransport.getMode();
    if (mode != CHostTransport::kNone) {
        const double rate = ownTransport.getSampleRate();
        // Samples to seconds to quarter notes: sample 120000 at 48000 Hz is 2.5 s, which at 120
        // BPM is 5 quarters. The bar start below is then floor(5 / 4) * 4 = 4, as the time
        // signature is fixed at 4/4.
        const double ppq =
            rate > 0.0 ? double(ownTransport.position()) / rate * ownTransport.getTempo() / 60.0 : 0.0;
        context.state = vst3::ProcessContext::kTempoValid | vst3::ProcessContext::kProjectTimeMusicValid |
                        vst3::ProcessContext::kBarPositionValid | vst3::ProcessContext::kTimeSigValid;
        if (mode == CHostTransport::kPlaying) context.state |= vst3::ProcessContext::kPlaying;
        context.sampleRate = rate;
        context.projectTimeSamples = ownTransport.position();
        context.continousTimeSamples = ownTransport.position();
        context.projectTimeMusic = ppq;
        context.barPositionMusic = std::floor(ppq / 4.0) * 4.0;
        context.tempo = ownTransport.getTempo();
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
    }

    vst3::AudioBusBuffers output{};
    output.numChannels = outputChannels;
    output.channelBuffers32 = outputs;
    vst3::ProcessData data{};
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &pending;
    data.inputEvents = &inputEvents;
    // Without a transport mode the processor gets no context at all, rather than one filled with
    // zeros.
    data.processContext = mode == CHostTransport::kNone ? nullptr : &context;
    processor->process(data);
    // Changes are delivered once, so they are dropped after the block. The transport moves only
    // now because the context had to describe the start of this block.
    pending.clear();
    ownTransport.advance(frames);
}

std::vector<std::uint8_t> CVst3Plugin::state() {
    vst3_host::CMemoryStream stream;
    check(component->getState(&stream), "IComponent::getState");
    return stream.bytes();
}

void CVst3Plugin::setState(const std::vector<std::uint8_t>& bytes) {
    vst3_host::CMemoryStream stream(bytes);
    check(component->setState(&stream), "IComponent::setState");
    // Both halves must agree on the new state, so the controller gets the same bytes. A second
    // stream makes its reading independent of how far the component read.
    vst3_host::CMemoryStream copy(bytes);
    controller->setComponentState(&copy);
}

// Turns a caller's index into a parameter id. Indices count visible parameters only, so with three
// of them 0 to 2 are valid, and anything else throws.
vst3::ParamID CVst3Plugin::idOf(std::int32_t index) const {
    if (index < 0 || std::size_t(index) >= visible.size())
        throw CHostError("parameter " + std::to_string(index) + " does not exist (the plug-in has " +
                         std::to_string(visible.size()) + ")");
    return visible[std::size_t(index)];
}

void CVst3Plugin::setParameter(std::int32_t index, double value) {
    const vst3::ParamID id = idOf(index);
    controller->setParamNormalized(id, value);
    // The controller's value alone does not reach the audio side; the processor sees this change
    // in the next process() call.
    pending.set(id, value);
}

double CVst3Plugin::parameter(std::int32_t index) {
    return controller->getParamNormalized(idOf(index));
}

std::string CVst3Plugin::parameterName(std::int32_t index) {
    const vst3::ParamID id = idOf(index);
    for (const vst3::ParameterInfo& p : allParameters)
        if (p.id == id) return vst3_host::narrow(p.title, 128);
    return {};
}

std::string CVst3Plugin::parameterDisplay(std::int32_t index) {
    const vst3::ParamID id = idOf(index);
    vst3::String128 shown{};
    if (controller->getParamStringByValue(id, controller->getParamNormalized(id), shown) != vst3::kResultOk)
        return {};
    return vst3_host::narrow(shown, 128);
}
