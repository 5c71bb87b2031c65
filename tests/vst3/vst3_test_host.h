/*
 * Lets a test play the host: it opens the plug-in library, takes the class factory from it, and
 * builds an instance that is driven block by block with lists of notes and parameter changes. The
 * interface classes share one macro for identity and lifetime: a query answers for FUnknown and
 * the class's own interface alone, and the counts are constants that free nothing. An object
 * therefore lives as long as its scope and has to outlast each pointer the plug-in keeps to it.
 * Results are left in public members, which a test reads without going through the interface.
 */
#pragma once

// What a VST 3 host hands a plug-in, as small as the tests need: the module
// by path, a memory stream, event and parameter-change lists, a component
// handler and a view frame that record what they are told.

#include "formats/vst3/vst3_abi.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vst3test {

// The host's side of a reference count: these objects live on the stack.
#define VX_TEST_UNKNOWN(Interface)                                                                           \
    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override {                     \
        if (vst3::FUnknown::iid.matches(wanted) || Interface::iid.matches(wanted)) {                         \
            *obj = this;                                                                                     \
            return vst3::kResultOk;                                                                          \
        }                                                                                                    \
        *obj = nullptr;                                                                                      \
        return vst3::kNoInterface;                                                                           \
    }                                                                                                        \
    vst3::uint32 VX_VST3_CALL addRef() override {                                                            \
        return 2;                                                                                            \
    }                                                                                                        \
    vst3::uint32 VX_VST3_CALL release() override {                                                           \
        return 1;                                                                                            \
    }

// The class ids, fixed forever.
inline constexpr vst3::Uid kProcessorUid = vst3::makeUid(0x5A3C81E4, 0x1F6B4D27, 0x9C08B2D5, 0x4E71A693);
inline constexpr vst3::Uid kControllerUid = vst3::makeUid(0xB7D2064A, 0x8E3F4C19, 0xA56C0F8B, 0x2D9E7154);

// Holds one raw library handle, so copying is deleted: two copies would both answer for the same
// handle. The constructor returns no status; loaded() tells whether there is a handle. Objects
// made by the factory run code in the library, so let go of them before the Module.
class Module {
public:
    explicit Module(const std::string& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool loaded() const { return handle != nullptr; }
    void* symbol(const char* name) const;
    vst3::IPluginFactory* factory() const;

private:
    void* handle = nullptr;
};

// The built module inside its bundle.
std::string modulePath();

// One position serves both directions, as seek and tell expect. After writing a state, go back to
// 0 before the same stream is read.
class MemoryStream final : public vst3::IBStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> b) : bytes(std::move(b)) {}
    VX_TEST_UNKNOWN(vst3::IBStream)
    vst3::tresult VX_VST3_CALL read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult VX_VST3_CALL write(void* buffer, vst3::int32 numBytes,
                                     vst3::int32* numBytesWritten) override;
    vst3::tresult VX_VST3_CALL seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VX_VST3_CALL tell(vst3::int64* pos) override;
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    // Each read hands at most this much, as a stream from a file may.
    vst3::int32 readLimit = 1 << 30;
};

class EventList final : public vst3::IEventList {
public:
    VX_TEST_UNKNOWN(vst3::IEventList)
    vst3::int32 VX_VST3_CALL getEventCount() override { return vst3::int32(events.size()); }
    vst3::tresult VX_VST3_CALL getEvent(vst3::int32 index, vst3::Event& e) override;
    // Stores a copy of the struct, so the caller may reuse e for its next event. The list has no
    // limit and does not refuse an event.
    vst3::tresult VX_VST3_CALL addEvent(vst3::Event& e) override {
        events.push_back(e);
        return vst3::kResultOk;
    }
    // The offset counts frames from the start of the block the list is played with: 0 to 511 for a
    // full block of 512.
    void noteOn(vst3::int32 offset, int pitch, float velocity);
    void noteOff(vst3::int32 offset, int pitch);
    std::vector<vst3::Event> events;
};

// The changes of a single parameter within one block, each a pair of frame offset and value. The
// id is given at construction, and several points can follow under it.
class ValueQueue final : public vst3::IParamValueQueue {
public:
    explicit ValueQueue(vst3::ParamID i) : id(i) {}
    VX_TEST_UNKNOWN(vst3::IParamValueQueue)
    vst3::ParamID VX_VST3_CALL getParameterId() override { return id; }
    vst3::int32 VX_VST3_CALL getPointCount() override { return vst3::int32(points.size()); }
    vst3::tresult VX_VST3_CALL getPoint(vst3::int32 index, vst3::int32& offset,
                                        vst3::ParamValue& value) override;
    vst3::tresult VX_VST3_CALL addPoint(vst3::int32 offset, vst3::ParamValue value,
                                        vst3::int32& index) override;
    vst3::ParamID id;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points;
};

class ParameterChanges final : public vst3::IParameterChanges {
public:
    VX_TEST_UNKNOWN(vst3::IParameterChanges)
    vst3::int32 VX_VST3_CALL getParameterCount() override { return vst3::int32(queues.size()); }
    vst3::IParamValueQueue* VX_VST3_CALL getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VX_VST3_CALL addParameterData(const vst3::ParamID& id,
                                                          vst3::int32& index) override;
    void add(vst3::ParamID id, vst3::int32 offset, double value);
    // The queues are elements of the vector itself. A pointer to one is good only until another
    // parameter is added, because growth may move them all; fetch it again after adding.
    std::vector<ValueQueue> queues;
};

class ComponentHandler final : public vst3::IComponentHandler {
public:
    VX_TEST_UNKNOWN(vst3::IComponentHandler)
    vst3::tresult VX_VST3_CALL beginEdit(vst3::ParamID id) override;
    vst3::tresult VX_VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VX_VST3_CALL endEdit(vst3::ParamID id) override;
    // Accepts the restart but leaves calls as it is, so a test cannot tell from that list whether
    // one was asked for.
    vst3::tresult VX_VST3_CALL restartComponent(vst3::int32) override { return vst3::kResultOk; }
    std::vector<std::string> calls;
};

class PlugFrame final : public vst3::IPlugFrame {
public:
    VX_TEST_UNKNOWN(vst3::IPlugFrame)
    vst3::tresult VX_VST3_CALL resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
    std::vector<std::pair<int, int>> resizes;
    // Success unless a test sets another result before the view asks.
    vst3::tresult answer = vst3::kResultOk;
};

// One instance through its interfaces, set up for 32-bit blocks.
class Instance {
public:
    static constexpr double kRate = 44100.0;
    // At 44100 frames a second a block of 512 lasts about 11.6 ms, so roughly 86 of them make one
    // second of sound.
    static constexpr vst3::int32 kBlock = 512;

    explicit Instance(vst3::IPluginFactory* factory);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Plays one block into left and right (resized to frames).
    vst3::tresult process(vst3::int32 frames, EventList* events = nullptr,
                          ParameterChanges* changes = nullptr, vst3::ProcessContext* context = nullptr,
                          ParameterChanges* outChanges = nullptr);

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    // The next process call uses the same two vectors. Copy a block out first if it is to be
    // compared with a later one.
    std::vector<float> left, right;
    // One bit for each channel, as VST 3 counts them: bit 0 is left and bit 1 is right, so 3 means
    // both are silent.
    vst3::uint64 silenceFlags = 0;
};

} // namespace vst3test
