/*
 * Plays the host's part for the tests: it loads the module, creates the plug-in and drives it
 * block by block from data held in memory. A Module has to outlive everything obtained from its
 * factory, because unloading it removes the code behind those interfaces. Instance brings the
 * component up to the processing state and takes it down again in its destructor. In between, its
 * process call passes the caller's events and changes to the plug-in and keeps the resulting
 * samples and silence flags. The remaining classes are the host-side objects a plug-in calls back
 * into; they store what they are given so that tests can inspect it.
 */
#include "tests/vst3/vst3_test_host.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace vst3;

namespace vst3test {

// A library that cannot be loaded leaves the handle null and raises no error; every symbol lookup
// then returns null. The module's entry function has to run before its factory is used, and a
// module without one is accepted.
Module::Module(const std::string& path) {
#if defined(_WIN32)
    handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (handle) {
        auto init = reinterpret_cast<InitDllProc>(symbol("InitDll"));
        if (init) init();
    }
#else
    // RTLD_NOW resolves all functions at once, so a missing one fails the load instead of a later
    // call. RTLD_LOCAL keeps the module's symbols from being used to resolve those of other
    // libraries.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        auto entry = reinterpret_cast<ModuleEntryProc>(symbol("ModuleEntry"));
        if (entry) entry(handle);
    }
#endif
}

// The exit function is part of the library, so it must be called before the library is unloaded.
Module::~Module() {
    if (!handle) return;
#if defined(_WIN32)
    auto exitDll = reinterpret_cast<ExitDllProc>(symbol("ExitDll"));
    if (exitDll) exitDll();
    FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
    auto exitModule = reinterpret_cast<ModuleExitProc>(symbol("ModuleExit"));
    if (exitModule) exitModule();
    dlclose(handle);
#endif
}

void* Module::symbol(const char* name) const {
    if (!handle) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

IPluginFactory* Module::factory() const {
    auto get = reinterpret_cast<GetFactoryProc>(symbol("GetPluginFactory"));
    return get ? get() : nullptr;
}

std::string modulePath() {
    return VX_VST3_PATH;
}

// Delivers the smallest of three amounts: what was asked for, what is left and readLimit, which
// can force short reads. With 10 bytes, position 8 and a request for 4, it gives 2. A short or
// empty read still returns kResultOk, so the caller has to look at numBytesRead.
tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytes < 0) return kInvalidArgument;
    // A seek may have left the position behind the end; limiting it to the size keeps the unsigned
    // subtraction from wrapping round.
    const std::size_t n = std::min(
        {std::size_t(numBytes), bytes.size() - std::min(position, bytes.size()), std::size_t(readLimit)});
    if (n) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = int32(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytes < 0) return kInvalidArgument;
    // Overwrites in place and grows only past the end: 4 bytes at position 8 of 10 make the size
    // 12. A gap left by seeking beyond the end is filled with zeros.
    if (bytes.size() < position + std::size_t(numBytes)) bytes.resize(position + std::size_t(numBytes));
    std::memcpy(bytes.data() + position, buffer, std::size_t(numBytes));
    position += std::size_t(numBytes);
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    // Any mode other than set or current counts from the end. A target before 0 is refused and
    // leaves the position alone, while one behind the end is allowed.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? int64(position) : int64(bytes.size());
    if (base + pos < 0) return kInvalidArgument;
    position = std::size_t(base + pos);
    if (result) *result = int64(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (pos) *pos = int64(position);
    return kResultOk;
}

tresult EventList::getEvent(int32 index, Event& e) {
    if (index < 0 || index >= getEventCount()) return kInvalidArgument;
    e = events[std::size_t(index)];
    return kResultOk;
}

void EventList::noteOn(int32 offset, int pitch, float velocity) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOnEvent;
    e.noteOn.pitch = int16(pitch);
    e.noteOn.velocity = velocity;
    // An id of -1 says that the host gives the note no id, so note-offs are matched by pitch and
    // channel.
    e.noteOn.noteId = -1;
    events.push_back(e);
}

void EventList::noteOff(int32 offset, int pitch) {
    Event e{};
    e.sampleOffset = offset;
    e.type = Event::kNoteOffEvent;
    e.noteOff.pitch = int16(pitch);
    e.noteOff.noteId = -1;
    events.push_back(e);
}

tresult ValueQueue::getPoint(int32 index, int32& offset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points[std::size_t(index)].first;
    value = points[std::size_t(index)].second;
    return kResultOk;
}

// Points are kept in the order they are added, with no sorting or merging, so callers must add
// them by rising offset.
tresult ValueQueue::addPoint(int32 offset, ParamValue value, int32& index) {
    index = int32(points.size());
    points.emplace_back(offset, value);
    return kResultOk;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    return index >= 0 && index < getParameterCount() ? &queues[std::size_t(index)] : nullptr;
}

// Keeps one queue for each parameter: two changes to parameter 5 end up as two points in the same
// queue, not as two queues.
IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i].id == id) {
            index = int32(i);
            return &queues[i];
        }
    index = int32(queues.size());
    queues.emplace_back(id);
    return &queues.back();
}

void ParameterChanges::add(ParamID id, int32 offset, double value) {
    int32 index = 0;
    int32 point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

tresult ComponentHandler::beginEdit(ParamID id) {
    calls.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
    char text[64];
    // Three fixed decimals make the text predictable for comparison: 0.25 for parameter 47 is
    // recorded as "perform 47 0.250".
    std::snprintf(text, sizeof text, "perform %u %.3f", unsigned(id), value);
    calls.emplace_back(text);
    return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
    calls.push_back("end " + std::to_string(id));
    return kResultOk;
}

// Records the requested size and returns the answer chosen by the test; the view itself is not
// resized from here.
tresult PlugFrame::resizeView(IPlugView*, ViewRect* newSize) {
    resizes.emplace_back(newSize->getWidth(), newSize->getHeight());
    return answer;
}

namespace {

// Returns null if there is no object or it lacks the interface. Otherwise the pointer carries its
// own reference, which the caller has to release.
template <class T> T* ask(FUnknown* object) {
    void* out = nullptr;
    if (object == nullptr || object->queryInterface(T::iid.data(), &out) != kResultOk) return nullptr;
    return static_cast<T*>(out);
}

} // namespace

Instance::Instance(IPluginFactory* factory) {
    void* out = nullptr;
    if (factory == nullptr ||
        factory->createInstance(kProcessorUid.data(), IComponent::iid.data(), &out) != kResultOk)
        return;
    component = static_cast<IComponent*>(out);
    component->initialize(nullptr);
    processor = ask<IAudioProcessor>(component);
    controller = ask<IEditController>(component);
    // The setup must be known before the component is activated, and processing starts only after
    // activation.
    ProcessSetup setup{kRealtime, kSample32, kBlock, kRate};
    if (processor) processor->setupProcessing(setup);
    component->setActive(1);
    if (processor) processor->setProcessing(1);
}

// Goes back through the constructor's steps. The component's own reference is released last, after
// terminate().
Instance::~Instance() {
    if (!component) return;
    if (processor) {
        processor->setProcessing(0);
        processor->release();
    }
    component->setActive(0);
    if (controller) controller->release();
    component->terminate();
    component->release();
}

tresult Instance::process(int32 frames, EventList* events, ParameterChanges* changes, ProcessContext* context,
                          ParameterChanges* outChanges) {
    // The 0.5 fill makes samples the plug-in left untouched stand out from silence. With 0 frames
    // both vectors are empty and their pointers may be null.
    left.assign(std::size_t(frames), 0.5f);
    right.assign(std::size_t(frames), 0.5f);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = channels;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numOutputs = 1;
    data.outputs = &out;
    data.inputEvents = events;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outChanges;
    data.processContext = context;
    const tresult r = processor->process(data);
    // The bus struct is local, so its flags are copied out. They started at zero, which means any
    // set bit comes from the plug-in.
    silenceFlags = out.silenceFlags;
    return r;
}

} // namespace vst3test
