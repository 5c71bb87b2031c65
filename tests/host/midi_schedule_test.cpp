/*
 * Hands notes to a CMidiSchedule and fetches them block by block in rising order, as a render loop
 * does. The lists that come back are flattened to pairs of frame offset and key, where the key
 * merely labels the note.
 */
#include "host/midi_schedule.h"

#include <gtest/gtest.h>

namespace {

CMidiFile::TimedEvent note(std::int64_t frame, std::uint8_t key) {
    return {frame, {0x90, key, 100}, 3};
}

// A block without events yields a null list, which becomes an empty vector here.
std::vector<std::pair<int, int>> deltasAndKeys(vst2::VstEvents* list) {
    std::vector<std::pair<int, int>> out;
    if (!list) return out;
    for (std::int32_t i = 0; i < list->numEvents; ++i) {
        const auto* m = reinterpret_cast<const vst2::VstMidiEvent*>(list->events[i]);
        EXPECT_EQ(m->type, vst2::kVstMidiType);
        EXPECT_EQ(m->byteSize, 32);
        out.emplace_back(m->deltaFrames, m->midiData[1]);
    }
    return out;
}

TEST(MidiSchedule, EventsGoToTheirBlockWithFramesRelativeToItsStart) {
    // Given out of order; equal frames keep the given order.
    CMidiSchedule s({note(700, 3), note(0, 1), note(511, 2), note(700, 4), note(2000, 5)});
    using V = std::vector<std::pair<int, int>>;
    // Frame 511 is the last of the first block; after that the block start is subtracted, as in
    // 700 - 512 = 188 and 2000 - 1536 = 464.
    EXPECT_EQ(deltasAndKeys(s.eventsForBlock(0, 512)), (V{{0, 1}, {511, 2}}));
    EXPECT_EQ(deltasAndKeys(s.eventsForBlock(512, 512)), (V{{188, 3}, {188, 4}}));
    EXPECT_EQ(s.eventsForBlock(1024, 512), nullptr);
    EXPECT_EQ(deltasAndKeys(s.eventsForBlock(1536, 512)), (V{{464, 5}}));
    EXPECT_EQ(s.eventsForBlock(2048, 512), nullptr);
}

TEST(MidiSchedule, ManyEventsInOneBlockAreAllListed) {
    std::vector<CMidiFile::TimedEvent> events;
    // Key and frame are the same number, so a lost or swapped event shows at its index.
    for (int i = 0; i < 100; ++i) events.push_back(note(i, std::uint8_t(i)));
    CMidiSchedule s(events);
    const auto got = deltasAndKeys(s.eventsForBlock(0, 128));
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[std::size_t(i)], std::make_pair(i, i));
}

} // namespace
