/*
 * Builds small MIDI files byte by byte in memory, parses them and checks the merged events, the
 * tempo map and the frames the events fall on. The helpers header and track append one chunk each,
 * and withTrack joins the two for files with a single track. The track count in the header is not
 * tied to the tracks that follow, so a damaged file can promise more than it holds. Event times
 * are deltas in ticks; parse adds them up and timedEvents turns the sums into frames.
 */
#include "host/host_error.h"
#include "host/midi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the most significant byte first, so 480 becomes 00 00 01 E0.
void be32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// The three 16-bit fields make up the length of 6. Values are written as given, so a test can ask
// for type 2 or a division of 0.
Bytes header(int format, int tracks, int division) {
    Bytes b = {'M', 'T', 'h', 'd'};
    be32(b, 6);
    b.insert(b.end(), {std::uint8_t(format >> 8), std::uint8_t(format), std::uint8_t(tracks >> 8),
                       std::uint8_t(tracks), std::uint8_t(division >> 8), std::uint8_t(division)});
    return b;
}

// The length is taken from the events and so fits them; a wrong length has to be written by hand,
// as lengthPastEnd does.
void track(Bytes& file, const Bytes& events) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    be32(file, std::uint32_t(events.size()));
    file.insert(file.end(), events.begin(), events.end());
}

// Works on its own copy of the header and returns it, so a whole file fits into one entry of a
// case table.
Bytes withTrack(Bytes head, const Bytes& events) {
    track(head, events);
    return head;
}

// For a two-byte message d2 is a filler that is not compared.
struct Expected {
    std::uint64_t tick;
    std::uint8_t status, d1, d2;
};

// ASSERT_EQ leaves the function it stands in, which must return void for that. It comes first so
// that the loop cannot index past a list that is too short.
void expectEvents(const CMidiFile& f, const std::vector<Expected>& expected) {
    ASSERT_EQ(f.events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& e = f.events()[i];
        EXPECT_EQ(e.tick, expected[i].tick) << i;
        EXPECT_EQ(e.bytes[0], expected[i].status) << i;
        EXPECT_EQ(e.bytes[1], expected[i].d1) << i;
        if (e.size == 3) {
            EXPECT_EQ(e.bytes[2], expected[i].d2) << i;
        }
    }
}

TEST(MidiFile, Type0WithRunningStatusSysexAndAProgramChange) {
    // The two-byte delta 0x81 0x00 is 1 * 128 + 0 = 128 ticks. The note after the text event has
    // no status byte of its own, so the parser must still remember 0x90 after skipping the sysex
    // and the text.
    Bytes f = header(0, 1, 96);
    track(f, {0x00, 0x90, 60,   100,             // note on
              0x60, 62,   90,                    // running status, delta 96
              0x81, 0x00, 60,   0,               // running status, delta 128 (two-byte length)
              0x00, 0xF0, 0x03, 1,    2,   0xF7, // sysex skipped
              0x00, 0xFF, 0x01, 0x01, 'x',       // text meta skipped
              0x00, 61,   64,                    // running status survives both
              0x10, 0xC3, 5,                     // program change: one data byte
              0x00, 0xFF, 0x2F, 0x00});
    const CMidiFile m = CMidiFile::parse(f);
    EXPECT_EQ(m.format(), 0);
    EXPECT_EQ(m.ticksPerQuarter(), 96);
    // The ticks are running sums: 0, 96, 96 + 128 = 224, again 224 because the skipped events and
    // the next note have deltas of 0, then 224 + 16 = 240.
    expectEvents(
        m,
        {{0, 0x90, 60, 100}, {96, 0x90, 62, 90}, {224, 0x90, 60, 0}, {224, 0x90, 61, 64}, {240, 0xC3, 5, 0}});
    EXPECT_EQ(m.events()[4].size, 2);
}

TEST(MidiFile, Type1TracksAreMergedInTickOrderTiesInTrackOrder) {
    // The delta 0x83 0x60 used in both tracks is 3 * 128 + 96 = 480 ticks.
    Bytes f = header(1, 2, 480);
    track(f, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo only
              0x83, 0x60, 0x90, 40, 1,                  // tick 480
              0x00, 0xFF, 0x2F, 0x00});
    track(f, {0x00, 0x91, 50, 2,       // tick 0
              0x83, 0x60, 0x81, 50, 0, // tick 480: after track 1's event
              0x00, 0xFF, 0x2F, 0x00});
    const CMidiFile m = CMidiFile::parse(f);
    EXPECT_EQ(m.trackCount(), 2);
    // At tick 480 the first track's 0x90 must stay ahead of the second track's 0x81; ordering ties
    // by status byte would swap them.
    expectEvents(m, {{0, 0x91, 50, 2}, {480, 0x90, 40, 1}, {480, 0x81, 50, 0}});
    ASSERT_EQ(m.tempoMap().size(), 1u);
    // The three tempo bytes 07 A1 20 are 500000 microseconds a quarter, or 120 bpm.
    EXPECT_EQ(m.tempoMap()[0].microsPerQuarter, 500000u);
}

TEST(MidiFile, TicksBecomeFramesAtTheRenderTempoThenTheFilesTempoMap) {
    // 480 ticks a quarter; 60 bpm (1 000 000 us) from tick 480.
    Bytes f = header(1, 1, 480);
    // There is no end-of-track event here, so the chunk length alone must end the track.
    track(f, {0x00, 0x90, 60,   1,                      // tick 0
              0x83, 0x60, 0x90, 61,   1,                // tick 480
              0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // tempo change at 480
              0x83, 0x60, 0x90, 62,   1,                // tick 960
              0x81, 0x70, 0x90, 63,   1});              // tick 1200
    const auto timed = CMidiFile::parse(f).timedEvents(48000.0, 120.0);
    // The first 480 ticks run at the given 120 bpm, 0.5 s or 24000 frames. From there a quarter
    // lasts 1 s, so the next 480 ticks add 48000 and the last 240 add 24000.
    const std::int64_t expected[] = {0, 24000, 24000 + 48000, 24000 + 48000 + 24000};
    ASSERT_EQ(timed.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(timed[i].frame, expected[i]) << i;

    // Without tempo events the render tempo holds throughout: 90 bpm.
    const auto atRenderTempo =
        CMidiFile::parse(withTrack(header(0, 1, 480), {0x83, 0x60, 0x90, 60, 1})).timedEvents(44100.0, 90.0);
    ASSERT_EQ(atRenderTempo.size(), 1u);
    // One quarter at 90 bpm lasts 60 / 90 s, and two thirds of 44100 are 29400.
    EXPECT_EQ(atRenderTempo[0].frame, 29400);
}

struct Damaged {
    const char* what;
    Bytes file;
    const char* message;
};

// The chunk claims 0x1000 = 4096 bytes where 3 follow.
Bytes lengthPastEnd() {
    Bytes f = header(0, 1, 96);
    f.insert(f.end(), {'M', 'T', 'r', 'k', 0x00, 0x00, 0x10, 0x00, 0x00, 0x90, 60});
    return f;
}

TEST(MidiFile, DamagedFilesAreRejectedWithAReason) {
    // Apart from lengthPastEnd, the tracks have correct chunk lengths, so the reader must notice a
    // cut event at the end of the track. The type 2 and division 0 files carry an empty track, so
    // that a missing track cannot be what gets them refused.
    const Damaged cases[] = {
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a MIDI file"},
        {"truncated header", {'M', 'T', 'h', 'd', 0, 0}, "not a MIDI file"},
        {"header only", header(0, 1, 96), "ends before track 1"},
        {"second track missing", withTrack(header(1, 2, 96), {0x00, 0xFF, 0x2F, 0x00}),
         "ends before track 2"},
        {"chunk length past the end", lengthPastEnd(), "past the end"},
        {"event cut inside the track", withTrack(header(0, 1, 96), {0x00, 0x90, 60}), "middle of an event"},
        {"meta longer than the track", withTrack(header(0, 1, 96), {0x00, 0xFF, 0x01, 0x40, 'a'}),
         "longer than"},
        {"data byte without status", withTrack(header(0, 1, 96), {0x00, 60, 100}),
         "without a running status"},
        {"five-byte delta", withTrack(header(0, 1, 96), {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1}),
         "longer than 4 bytes"},
        {"status where data belongs", withTrack(header(0, 1, 96), {0x00, 0x90, 60, 0x90}), "status byte"},
        {"type 2", withTrack(header(2, 1, 96), {}), "type 2"},
        {"division 0", withTrack(header(0, 1, 0), {}), "division of 0"},
        {"no tracks", header(1, 0, 96), "no tracks"},
    };
    for (const Damaged& c : cases) {
        try {
            CMidiFile::parse(c.file);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const CHostError& e) {
            // The text is searched for a fragment, which leaves the rest of the wording free; an
            // exception of an unrelated type escapes the handler and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(MidiFile, UnknownChunksAreSkippedAndSmpteTimingIsInSeconds) {
    // As a signed byte 0xE8 is -24, which marks the division as frames a second instead of ticks a
    // quarter.
    Bytes f = header(0, 1, (0xE8 << 8) | 40); // -24 fps, 40 ticks a frame: 960 ticks a second
    // This chunk has 2 bytes of data and must not be counted as the one track the header promises.
    f.insert(f.end(), {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 7, 7});
    track(f, {0x87, 0x40, 0x90, 60, 1}); // tick 960 = 1 s
    // The tempo must have no effect: read as 960 ticks a quarter at 120 bpm, the note would land
    // on frame 22050.
    const auto timed = CMidiFile::parse(f).timedEvents(44100.0, 120.0);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].frame, 44100);
}

} // namespace
