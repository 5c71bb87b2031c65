#pragma once

#include "formats/vst3/vst3_abi.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The host's side of the VST 3 interfaces that vornix-host hands a plug-in.
// The host owns each object and outlives the instance that uses it, so
// reference counts are kept for the plug-in's sake but never free anything.
namespace vst3_host {

// [any] Whether iid names one of the interfaces.
bool isInterface(const char* iid, const vst3::Uid& a);
// [any] UTF-16 text to UTF-8 (up to a zero or max characters) and back.
std::string narrow(const vst3::char16* text, std::size_t max);
void widen(const std::string& text, vst3::char16* out, std::size_t max);

// The destructor's vtable slots come after the interface's methods, so the
// layout the plug-in calls through stays the interface's.
template <class Interface> class CObject : public Interface {
public:
    virtual ~CObject() = default;
    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override {
        if (isInterface(wanted, vst3::FUnknown::iid) || isInterface(wanted, Interface::iid)) {
            *obj = this;
            ++references;
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 VX_VST3_CALL addRef() override { return ++references; }
    vst3::uint32 VX_VST3_CALL release() override { return references > 1 ? --references : 1; }

private:
    vst3::uint32 references = 1;
};

class CHostApplication : public CObject<vst3::IHostApplication> {
public:
    vst3::tresult VX_VST3_CALL getName(vst3::String128 name) override;
    vst3::tresult VX_VST3_CALL createInstance(char* cid, char* iid, void** obj) override;
};

// The state a plug-in reads or writes, in memory.
class CMemoryStream : public CObject<vst3::IBStream> {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {}
    vst3::tresult VX_VST3_CALL read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult VX_VST3_CALL write(void* buffer, vst3::int32 numBytes,
                                     vst3::int32* numBytesWritten) override;
    vst3::tresult VX_VST3_CALL seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VX_VST3_CALL tell(vst3::int64* pos) override;
    const std::vector<std::uint8_t>& bytes() const { return data; }

private:
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
};

// Edits the controller reports, as the host's automation.
class CComponentHandler : public CObject<vst3::IComponentHandler> {
public:
    vst3::tresult VX_VST3_CALL beginEdit(vst3::ParamID id) override;
    vst3::tresult VX_VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VX_VST3_CALL endEdit(vst3::ParamID id) override;
    vst3::tresult VX_VST3_CALL restartComponent(vst3::int32 flags) override;

    // [any]
    std::vector<std::pair<vst3::ParamID, double>> edits() const;
    int openGestures() const { return gestures; }

private:
    mutable std::mutex guard;
    std::vector<std::pair<vst3::ParamID, double>> performed;
    int gestures = 0;
};

class CParamValueQueue : public CObject<vst3::IParamValueQueue> {
public:
    explicit CParamValueQueue(vst3::ParamID id) : parameter(id) {}
    vst3::ParamID VX_VST3_CALL getParameterId() override { return parameter; }
    vst3::int32 VX_VST3_CALL getPointCount() override { return vst3::int32(points.size()); }
    vst3::tresult VX_VST3_CALL getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                        vst3::ParamValue& value) override;
    vst3::tresult VX_VST3_CALL addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                        vst3::int32& index) override;

private:
    vst3::ParamID parameter;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points;
};

// The parameter changes of one block: one queue per parameter.
class CParameterChanges : public CObject<vst3::IParameterChanges> {
public:
    vst3::int32 VX_VST3_CALL getParameterCount() override { return vst3::int32(queues.size()); }
    vst3::IParamValueQueue* VX_VST3_CALL getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VX_VST3_CALL addParameterData(const vst3::ParamID& id,
                                                          vst3::int32& index) override;
    // [ui] Queues a value at the start of the next block.
    void set(vst3::ParamID id, double value);
    void clear() { queues.clear(); }

private:
    std::vector<CParamValueQueue> queues;
};

class CEventList : public CObject<vst3::IEventList> {
public:
    vst3::int32 VX_VST3_CALL getEventCount() override { return vst3::int32(events.size()); }
    vst3::tresult VX_VST3_CALL getEvent(vst3::int32 index, vst3::Event& e) override;
    vst3::tresult VX_VST3_CALL addEvent(vst3::Event& e) override;
    void clear() { events.clear(); }
    // [audio] A MIDI message at an offset: notes as note events; what VST 3
    // carries no event for is dropped (a host maps it through IMidiMapping).
    void addMidi(vst3::int32 offset, const std::uint8_t* bytes, std::size_t size);

private:
    std::vector<vst3::Event> events;
};

} // namespace vst3_host
