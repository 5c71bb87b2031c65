#pragma once

// Host-style event lists for tests: MIDI records and the variable-length
// VstEvents header with as many pointers as the list holds.

#include "formats/vst2/abi.h"
#include "formats/vst2/vst_event_list.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace vxtest {

inline vst2::VstMidiEvent midiEvent(std::int32_t deltaFrames, int status, int d1, int d2) {
    vst2::VstMidiEvent e{};
    e.type = vst2::kVstMidiType;
    e.byteSize = std::int32_t(sizeof(vst2::VstMidiEvent));
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(d1);
    e.midiData[2] = static_cast<char>(d2);
    return e;
}

class EventList {
public:
    EventList& add(const vst2::VstMidiEvent& e) {
        records.push_back(std::make_unique<vst2::VstMidiEvent>(e));
        return *this;
    }
    EventList& note(std::int32_t at, int key, int velocity) {
        return add(midiEvent(at, 0x90, key, velocity));
    }
    EventList& noteOff(std::int32_t at, int key) { return add(midiEvent(at, 0x80, key, 0)); }
    EventList& controller(std::int32_t at, int number, int value) {
        return add(midiEvent(at, 0xB0, number, value));
    }

    // The header as a host lays it out: numEvents, reserved, then the pointers.
    vst2::VstEvents* events() {
        const std::size_t n = records.size();
        const std::size_t bytes = offsetof(vst2::VstEvents, events) + (n + 2) * sizeof(void*);
        storage.assign((bytes + 7) / 8, 0);
        auto* list = reinterpret_cast<vst2::VstEvents*>(storage.data());
        list->numEvents = std::int32_t(n);
        vst2::VstEvent** slots = list->events;
        for (std::size_t i = 0; i < n; ++i) slots[i] = reinterpret_cast<vst2::VstEvent*>(records[i].get());
        return list;
    }
    // The list as the instrument reads it: through the VST 2 wrapper's view.
    const CEventList* view() {
        viewer.reset(events());
        return &viewer;
    }
    vst2::VstMidiEvent& operator[](std::size_t i) { return *records[i]; }
    const vst2::VstEvent* record(std::size_t i) const {
        return reinterpret_cast<const vst2::VstEvent*>(records[i].get());
    }
    std::size_t size() const { return records.size(); }

private:
    std::vector<std::unique_ptr<vst2::VstMidiEvent>> records;
    std::vector<std::uint64_t> storage;
    CVstEventList viewer;
};

// One record as the instrument reads it from a host's list.
inline CHostEvent hostEvent(const vst2::VstMidiEvent& record) {
    EventList list;
    list.add(record);
    return list.view()->event(0);
}
inline CHostEvent hostEvent(int status, int d1, int d2) {
    return hostEvent(midiEvent(0, status, d1, d2));
}

} // namespace vxtest
