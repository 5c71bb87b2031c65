// The order and timing of a block's events: sorted by deltaFrames in host
// order, one per sample; what the block cannot play is carried into the
// next block, what passes the fixed room is dropped.
#include "engine/event_cursor.h"
#include "tests/midi/midi_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using vxtest::EventList;

struct Delivery {
    std::int32_t sample;
    int key;
    bool operator==(const Delivery&) const = default;
};

struct RecordingSink : CEventSink {
    std::int32_t sample = 0;
    std::vector<Delivery> got;
    void onEvent(const CHostEvent& e) override { got.push_back({sample, e.data[1]}); }
};

// Runs one block of the full chain's kind, on the host's list as the VST 2
// wrapper reads it: dispatch at every sample.
std::vector<Delivery> runBlock(CEventCursor& cursor, vst2::VstEvents* list, std::int32_t frames) {
    RecordingSink sink;
    CVstEventList view;
    view.reset(list);
    cursor.setPending(list ? &view : nullptr);
    cursor.sort();
    for (std::int32_t i = 0; i < frames; ++i) {
        sink.sample = i;
        cursor.dispatch(i, &sink);
    }
    cursor.endBlock(frames);
    return sink.got;
}

// Runs blocks of the given sizes, the list in the first; deliveries are
// counted in samples from the first block's start.
std::vector<Delivery> runBlocks(CEventCursor& cursor, vst2::VstEvents* list,
                                const std::vector<std::int32_t>& sizes) {
    std::vector<Delivery> all;
    std::int32_t start = 0;
    for (const std::int32_t frames : sizes) {
        for (Delivery d : runBlock(cursor, list, frames)) all.push_back({start + d.sample, d.key});
        list = nullptr;
        start += frames;
    }
    return all;
}

TEST(EventCursor, EventsComeInDeltaFramesOrderAndEqualOnesInHostOrder) {
    EventList list;
    // Keys name the host order.
    list.note(5, 20, 1).note(2, 21, 1).note(5, 22, 1).note(0, 23, 1).note(2, 24, 1);
    CEventCursor cursor;
    const std::vector<Delivery> expected = {{1, 23}, {3, 21}, {4, 24}, {6, 20}, {7, 22}};
    EXPECT_EQ(runBlock(cursor, list.events(), 32), expected);
}

TEST(EventCursor, AtMostOneEventASampleAndNoneBeforeItsFrame) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> frames;
        std::vector<std::int32_t> blocks;
        std::vector<std::int32_t> deliveredAt;
    };
    const Case cases[] = {
        {"frame 0 is handled at sample 1", {0}, {8}, {1}},
        {"equal frames go on consecutive samples", {3, 3, 3}, {16}, {4, 5, 6}},
        {"the last frame lands on the next block's first sample", {7}, {8, 8}, {8}},
        {"a frame many blocks ahead moves on until it is due",
         {100},
         {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
         {101}},
        {"more due events than samples left: the excess goes on", {5, 5, 5, 5}, {8, 8}, {6, 7, 8, 9}},
        {"one-sample blocks hand each event out one block later", {0}, {1, 1}, {1}},
        {"one-sample blocks, several events: one a block", {0, 0, 0}, {1, 1, 1, 1}, {1, 2, 3}},
        {"a block of no samples moves nothing on", {2}, {0, 8}, {3}},
        {"not yet due after the last block: nothing", {20}, {8, 8}, {}},
        {"a frame before the block is due at once", {-5}, {8}, {0}},
    };
    for (const Case& c : cases) {
        EventList list;
        for (std::size_t i = 0; i < c.frames.size(); ++i) list.note(c.frames[i], int(30 + i), 1);
        CEventCursor cursor;
        std::vector<std::int32_t> at;
        for (const Delivery& d : runBlocks(cursor, list.events(), c.blocks)) at.push_back(d.sample);
        EXPECT_EQ(at, c.deliveredAt) << c.what;
    }
}

// However the host cuts its time into blocks, every event lands on the
// sample it lands on in one long block: the one after its frame, or later
// behind events due before it.
TEST(EventCursor, SplittingTheBlocksChangesNoDelivery) {
    const std::int32_t total = 96;
    const std::vector<std::int32_t> at = {0,  0,  1,  3,  3,  3,  7,  8,  15, 16, 16,
                                          31, 32, 47, 63, 64, 64, 64, 80, 94, 95};
    const std::vector<std::vector<std::int32_t>> splits = {
        std::vector<std::int32_t>(std::size_t(total), 1),
        {2, 2, 2, 2, 8, 16, 64},
        {3, 5, 8, 13, 21, 34, 12},
        {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
        {16, 1, 15, 1, 31, 1, 31},
        {64, 32},
    };
    auto play = [&](const std::vector<std::int32_t>& sizes) {
        CEventCursor cursor;
        std::vector<Delivery> all;
        std::int32_t start = 0;
        for (const std::int32_t frames : sizes) {
            // The host lists each event in the block that holds its time.
            EventList list;
            for (std::size_t k = 0; k < at.size(); ++k)
                if (at[k] >= start && at[k] < start + frames) list.note(at[k] - start, int(k), 1);
            for (Delivery d : runBlock(cursor, list.events(), frames))
                all.push_back({start + d.sample, d.key});
            start += frames;
        }
        return all;
    };
    const std::vector<Delivery> whole = play({total});
    ASSERT_EQ(whole.size(), at.size() - 1) << "the last frame's event is due past the end";
    for (const std::vector<std::int32_t>& sizes : splits) {
        std::int32_t sum = 0;
        for (std::int32_t n : sizes) sum += n;
        ASSERT_EQ(sum, total);
        EXPECT_EQ(play(sizes), whole)
            << "first block of " << sizes.front() << ", " << sizes.size() << " blocks";
    }
}

TEST(EventCursor, CarriedEventsComeBeforeTheNextBlocksOwnAtTheSameFrame) {
    CEventCursor cursor;
    EventList first;
    first.note(9, 40, 1).note(7, 41, 1);
    EXPECT_TRUE(runBlock(cursor, first.events(), 8).empty());
    EXPECT_EQ(cursor.carriedCount(), 2);
    EventList second;
    second.note(0, 42, 1).note(1, 43, 1);
    // 41 was on the last frame and is due at once; 40 shares frame 1 with 43.
    const std::vector<Delivery> expected = {{0, 41}, {1, 42}, {2, 40}, {3, 43}};
    EXPECT_EQ(runBlock(cursor, second.events(), 8), expected);
    EXPECT_EQ(cursor.carriedCount(), 0);
}

TEST(EventCursor, CarriedEventsAreCopiesAndClearDropsThem) {
    CEventCursor cursor;
    {
        // The host frees its list after the block; the carry must not read it.
        EventList list;
        list.note(50, 40, 1);
        EXPECT_TRUE(runBlock(cursor, list.events(), 8).empty());
        EXPECT_EQ(cursor.pendingEvents(), nullptr);
    }
    const std::vector<Delivery> expected = {{43, 40}};
    EXPECT_EQ(runBlock(cursor, nullptr, 64), expected);

    EventList again;
    again.note(50, 41, 1);
    EXPECT_TRUE(runBlock(cursor, again.events(), 8).empty());
    cursor.clear();
    EXPECT_EQ(cursor.carriedCount(), 0);
    EXPECT_TRUE(runBlock(cursor, nullptr, 64).empty());
}

TEST(EventCursor, ACarryPastItsRoomKeepsTheEarliestAndCountsTheRest) {
    const std::int32_t room = CEventCursor::kCarryCapacity;
    CEventCursor cursor;
    EventList list;
    // Host order is not time order: the latest frames are the ones left out.
    for (std::int32_t i = 0; i < room + 10; ++i) list.note(room + 10 - i, i % 128, 1);
    EXPECT_TRUE(runBlock(cursor, list.events(), 1).empty());
    EXPECT_EQ(cursor.carriedCount(), room);
    EXPECT_EQ(cursor.overflowed(), 10u);
    const std::vector<Delivery> got = runBlock(cursor, nullptr, 2 * room + 16);
    ASSERT_EQ(got.size(), std::size_t(room));
    // Frames 1 .. room were kept, now due from sample 0 on.
    EXPECT_EQ(got.front().key, (room + 9) % 128);
    EXPECT_EQ(got.back().key, 10 % 128);
}

TEST(EventCursor, DamagedListsAreSkippedSafely) {
    CEventCursor cursor;
    EventList empty;
    EXPECT_TRUE(runBlock(cursor, empty.events(), 8).empty());

    EventList negative;
    negative.note(0, 40, 1);
    vst2::VstEvents* n = negative.events();
    n->numEvents = -3;
    EXPECT_TRUE(runBlock(cursor, n, 8).empty());

    EventList absurd;
    absurd.note(0, 40, 1);
    vst2::VstEvents* a = absurd.events();
    a->numEvents = 0x7fffffff;
    EXPECT_TRUE(runBlock(cursor, a, 8).empty());

    // A null pointer ends the list; what follows it is not read.
    EventList holed;
    holed.note(0, 41, 1).note(0, 42, 1).note(0, 43, 1);
    vst2::VstEvents* h = holed.events();
    h->events[1] = nullptr;
    const std::vector<Delivery> first = {{1, 41}};
    EXPECT_EQ(runBlock(cursor, h, 8), first);
}

TEST(EventCursor, ALongListInReverseOrderIsSortedAndWhatPassesTheRoomIsDroppedAndCounted) {
    // Lengths around the fixed room: the first kCapacity events of the
    // host's list are ordered, the rest are left out and counted.
    const std::int32_t room = CEventCursor::kCapacity;
    const std::int32_t lengths[] = {room - 1, room, room + 1, room * 2 + 3};
    CEventCursor cursor;
    std::uint32_t droppedBefore = 0;
    for (const std::int32_t n : lengths) {
        EventList list;
        for (std::int32_t i = 0; i < n; ++i) list.note((n - 1 - i) / 2, i % 128, 1);
        cursor.setPending(list.view());
        cursor.sort();
        const std::int32_t kept = std::min(n, room);
        ASSERT_EQ(cursor.eventCount(), kept) << n;
        EXPECT_EQ(cursor.overflowed() - droppedBefore, std::uint32_t(n - kept)) << n;
        droppedBefore = cursor.overflowed();
        RecordingSink sink;
        for (std::int32_t i = 0; i <= kept; ++i) cursor.dispatch(i + n, &sink);
        ASSERT_EQ(sink.got.size(), std::size_t(kept)) << n;
        // Host indices i and i + 1 share a frame when (n - 1 - i) is even; the
        // earlier one must come first. Rebuild the expected order from frames.
        std::vector<int> expected;
        for (std::int32_t f = 0; f <= (n - 1) / 2; ++f)
            for (std::int32_t i = 0; i < kept; ++i)
                if ((n - 1 - i) / 2 == f) expected.push_back(i % 128);
        std::vector<int> keys;
        for (const Delivery& d : sink.got) keys.push_back(d.key);
        EXPECT_EQ(keys, expected) << n;
        cursor.endBlock(n + kept + 1);
    }
}

} // namespace
