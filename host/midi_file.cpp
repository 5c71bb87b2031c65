/*
 * Reads a Standard MIDI File into one list of channel messages in tick order plus a tempo map, and
 * later places those messages on sample frames. parse checks the header, walks the chunks and
 * decodes each track through CTrackReader, which throws CHostError instead of reading past the
 * track's end. The tracks are then merged by stable sorts. timedEvents relies on that order, since
 * it walks events and tempo changes once, side by side.
 */
#include "host/midi_file.h"

#include "host/byte_order.h"
#include "host/host_error.h"

#include <algorithm>
#include <cmath>

namespace {

using byte_order::readBE16;
using byte_order::readBE32;

// Reads one track chunk's bytes; every read is checked against its end.
class CTrackReader {
public:
    // The reader keeps pointers into the caller's bytes, which must outlive it. The track number
    // serves only the error messages.
    CTrackReader(const std::uint8_t* data, std::size_t size, int track)
        : p(data), end(data + size), number(track) {}

    bool atEnd() const { return p >= end; }

    std::uint8_t byte() {
        if (p >= end) fail("ends in the middle of an event");
        return *p++;
    }

    // Each byte carries seven bits, highest first, and a set top bit means another follows: 0x81
    // 0x48 gives 1 * 128 + 72 = 200. Four bytes hold at most 28 bits, so the value cannot
    // overflow.
    std::uint32_t variableLength() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        fail("has a variable-length number longer than 4 bytes");
    }

    const std::uint8_t* skip(std::uint32_t n) {
        // Comparing with the bytes left, instead of computing p + n first, avoids forming a
        // pointer beyond the data.
        if (std::size_t(end - p) < n) fail("has an event longer than the track");
        const std::uint8_t* at = p;
        p += n;
        return at;
    }

    std::uint8_t dataByte() {
        const std::uint8_t b = byte();
        if (b & 0x80) fail("has a status byte where a data byte belongs");
        return b;
    }

    [[noreturn]] void fail(const char* what) const {
        throw CHostError("MIDI track " + std::to_string(number) + " " + what);
    }

private:
    const std::uint8_t* p;
    const std::uint8_t* end;
    int number;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. The caller must have ruled out system messages, which do not follow this rule.
int channelDataBytes(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

} // namespace

CMidiFile CMidiFile::parse(const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    // 14 bytes are the 8-byte chunk head and the 6 bytes of fields read below. The check also
    // keeps size - 8 from wrapping in the next test.
    if (size < 14 || !byte_order::hasTag(data, "MThd")) throw CHostError("not a MIDI file (no MThd header)");
    const std::uint32_t headerLength = readBE32(data + 4);
    if (headerLength < 6 || headerLength > size - 8) throw CHostError("MIDI header has a bad length");

    CMidiFile file;
    file.fileFormat = readBE16(data + 8);
    file.tracks = readBE16(data + 10);
    const std::uint16_t division = readBE16(data + 12);
    if (file.fileFormat > 1)
        throw CHostError("MIDI file type " + std::to_string(file.fileFormat) +
                         " is not supported (only 0 and 1)");
    if (file.tracks == 0) throw CHostError("MIDI file has no tracks");
    if (division & 0x8000) {
        // SMPTE timing: frames per second (negative, two's complement) times
        // ticks per frame; -29 stands for 29.97 drop-frame.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) throw CHostError("MIDI file has a bad SMPTE division");
        file.smpteTicksPerSecond = (fps == 29 ? 29.97 : double(fps)) * perFrame;
    } else {
        file.quarterTicks = division;
        if (division == 0) throw CHostError("MIDI file has a division of 0 ticks");
    }

    // Uses the stated length, so a header with extra bytes after the known fields is stepped over
    // correctly.
    std::size_t offset = 8 + headerLength;
    int found = 0;
    // Events are merged in tick order, ties in track order then file order.
    struct Ordered {
        Event event;
        int track;
        std::size_t order;
    };
    std::vector<Ordered> all;
    std::vector<std::pair<TempoChange, std::size_t>> tempoOrder;
    while (found < file.tracks) {
        // offset never exceeds size, because each chunk length is checked before it is added. That
        // keeps this subtraction and the one below from wrapping.
        if (size - offset < 8) throw CHostError("MIDI file ends before track " + std::to_string(found + 1));
        const std::uint8_t* chunk = data + offset;
        const std::uint32_t length = readBE32(chunk + 4);
        if (length > size - offset - 8)
            throw CHostError("MIDI chunk length runs past the end of the file (track " +
                             std::to_string(found + 1) + ")");
        offset += 8 + std::size_t(length);
        if (!byte_order::hasTag(chunk, "MTrk")) continue; // unknown chunks are skipped
        ++found;

        CTrackReader track(chunk + 8, length, found);
        std::uint64_t tick = 0;
        // Declared per track, so a running status cannot carry over from the track before.
        std::uint8_t running = 0;
        while (!track.atEnd()) {
            tick += track.variableLength();
            std::uint8_t status = track.byte();
            std::uint8_t first = 0;
            bool haveFirst = false;
            // A byte without the top bit is already the first data byte of a message that repeats
            // the last status. After 90 3C 64, the bytes 3E 64 following the next delta time mean
            // 90 3E 64.
            if (!(status & 0x80)) {
                if (!running) track.fail("has a data byte without a running status");
                first = status;
                haveFirst = true;
                status = running;
            }
            if (status == 0xFF) {
                const std::uint8_t type = track.dataByte();
                const std::uint32_t n = track.variableLength();
                // Running status is kept across meta and sysex events: the
                // standard cancels it there, but files that rely on it exist
                // and their meaning is plain.
                const std::uint8_t* meta = track.skip(n);
                // Leaves the event loop only. offset already points behind the chunk, so bytes
                // after the end marker are ignored and the next track is still found.
                if (type == 0x2F) break; // end of track
                if (type == 0x51) {
                    if (n != 3) track.fail("has a tempo event of the wrong length");
                    // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter
                    // note, or 120 BPM.
                    const std::uint32_t micros = (std::uint32_t(meta[0]) << 16) | (meta[1] << 8) | meta[2];
                    if (micros == 0) track.fail("has a tempo of 0");
                    tempoOrder.push_back({{tick, micros}, tempoOrder.size()});
                }
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                track.skip(track.variableLength());
                continue;
            }
            // 0xF0, 0xF7 and 0xFF were handled above, so this rejects the remaining system
            // messages before they could become the running status.
            if (status > 0xF0) track.fail("has a system message where none may stand");
            running = status;
            Event e;
            e.tick = tick;
            e.bytes[0] = status;
            e.bytes[1] = haveFirst ? first : track.dataByte();
            e.size = 2;
            if (channelDataBytes(status) == 2) {
                e.bytes[2] = track.dataByte();
                e.size = 3;
            }
            all.push_back({e, found, all.size()});
        }
    }

    std::stable_sort(all.begin(), all.end(), [](const Ordered& a, const Ordered& b) {
        if (a.event.tick != b.event.tick) return a.event.tick < b.event.tick;
        return a.track < b.track;
    });
    file.merged.reserve(all.size());
    for (const auto& o : all) file.merged.push_back(o.event);
    // Stable, so of several tempo changes on one tick the one read last is applied last and holds.
    std::stable_sort(tempoOrder.begin(), tempoOrder.end(),
                     [](const auto& a, const auto& b) { return a.first.tick < b.first.tick; });
    for (const auto& t : tempoOrder) file.tempos.push_back(t.first);
    return file;
}

// seconds is the time at segmentTick, where the current tempo began, and secondsPerTick applies
// from there on. Both tempo and rate are expected to be above 0.
std::vector<CMidiFile::TimedEvent> CMidiFile::timedEvents(double sampleRate, double renderTempo) const {
    std::vector<TimedEvent> out;
    out.reserve(merged.size());
    // Walk the tempo map alongside the (sorted) events.
    double seconds = 0.0;
    std::uint64_t segmentTick = 0;
    // SMPTE ticks have a fixed length, so the render tempo and the tempo map play no part there.
    // Otherwise 120 BPM with 480 ticks per quarter gives 60 / 57600, about 1.04 ms per tick.
    double secondsPerTick =
        smpteTicksPerSecond > 0.0 ? 1.0 / smpteTicksPerSecond : 60.0 / (renderTempo * double(quarterTicks));
    std::size_t nextTempo = 0;
    for (const Event& e : merged) {
        if (smpteTicksPerSecond <= 0.0) {
            // Each change first closes the stretch before it at the old speed. With 480 ticks per
            // quarter at 120 BPM and a change to 1000000 microseconds at tick 960, seconds becomes
            // 1.0; an event at tick 1440 then falls at 2.0 s, frame 88200 at 44100 Hz.
            while (nextTempo < tempos.size() && tempos[nextTempo].tick <= e.tick) {
                seconds += double(tempos[nextTempo].tick - segmentTick) * secondsPerTick;
                segmentTick = tempos[nextTempo].tick;
                secondsPerTick = double(tempos[nextTempo].microsPerQuarter) * 1e-6 / double(quarterTicks);
                ++nextTempo;
            }
        }
        // The tick difference is unsigned, and cannot wrap because segmentTick never passes the
        // current event.
        const double at = seconds + double(e.tick - segmentTick) * secondsPerTick;
        TimedEvent t;
        // Far beyond any render; kept finite so the conversion stays defined.
        const double frame = std::min(std::floor(at * sampleRate + 0.5), 4.0e18);
        t.frame = std::int64_t(frame);
        // All three bytes are copied whatever the size; in a two-byte message the last one is 0.
        std::copy(e.bytes, e.bytes + 3, t.bytes);
        t.size = e.size;
        out.push_back(t);
    }
    return out;
}
