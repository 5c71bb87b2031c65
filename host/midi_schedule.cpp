#include "host/midi_schedule.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

CMidiSchedule::CMidiSchedule(std::vector<CMidiFile::TimedEvent> events) : timed(std::move(events)) {
    std::stable_sort(
        timed.begin(), timed.end(),
        [](const CMidiFile::TimedEvent& a, const CMidiFile::TimedEvent& b) { return a.frame < b.frame; });
}

vst2::VstEvents* CMidiSchedule::eventsForBlock(std::int64_t start, std::int32_t frames) {
    // Events before the start (a negative frame or a skipped range) are late
    // and go out at the start of this block.
    const std::int64_t end = start + frames;
    std::size_t last = next;
    while (last < timed.size() && timed[last].frame < end) ++last;
    const std::size_t count = last - next;
    if (count == 0) return nullptr;

    midi.assign(count, vst2::VstMidiEvent{});
    for (std::size_t i = 0; i < count; ++i) {
        const CMidiFile::TimedEvent& t = timed[next + i];
        vst2::VstMidiEvent& e = midi[i];
        e.type = vst2::kVstMidiType;
        e.byteSize = std::int32_t(sizeof(vst2::VstMidiEvent));
        e.deltaFrames = std::int32_t(std::max<std::int64_t>(0, t.frame - start));
        for (int b = 0; b < t.size && b < 3; ++b) e.midiData[b] = char(t.bytes[b]);
    }
    next = last;

    // The list is variable-length: the header, then count pointers where
    // the declared array starts.
    constexpr std::size_t kArray = offsetof(vst2::VstEvents, events);
    list.assign(std::max(sizeof(vst2::VstEvents), kArray + count * sizeof(vst2::VstEvent*)), 0);
    auto* header = new (list.data()) vst2::VstEvents{};
    header->numEvents = std::int32_t(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto* event = reinterpret_cast<vst2::VstEvent*>(&midi[i]);
        std::memcpy(list.data() + kArray + i * sizeof event, &event, sizeof event);
    }
    return header;
}
