#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File (types 0 and 1) read into one merged list of channel
// messages, with its tempo map. Damaged files are rejected with CHostError;
// nothing is read outside the given bytes.
class CMidiFile {
public:
    struct Event {
        std::uint64_t tick = 0;
        std::uint8_t bytes[3] = {};
        std::uint8_t size = 0; // 2 or 3
    };
    struct TempoChange {
        std::uint64_t tick = 0;
        std::uint32_t microsPerQuarter = 500000;
    };
    struct TimedEvent {
        std::int64_t frame = 0;
        std::uint8_t bytes[3] = {};
        std::uint8_t size = 0;
    };

    // [ui]
    static CMidiFile parse(const std::vector<std::uint8_t>& bytes);

    // [ui] Events at sample frames. Until the file's first tempo event the
    // render tempo holds; from then on the file's tempo map.
    std::vector<TimedEvent> timedEvents(double sampleRate, double renderTempo) const;

    int format() const { return fileFormat; }
    int trackCount() const { return tracks; }
    // Ticks per quarter note, or 0 for SMPTE timing.
    int ticksPerQuarter() const { return quarterTicks; }
    const std::vector<Event>& events() const { return merged; }
    const std::vector<TempoChange>& tempoMap() const { return tempos; }

private:
    int fileFormat = 0;
    int tracks = 0;
    int quarterTicks = 0;
    double smpteTicksPerSecond = 0.0;
    std::vector<Event> merged;
    std::vector<TempoChange> tempos;
};
