// The order and timing of a block's events: sorted by deltaFrames in host
// order, one per sample; what the block cannot play, or what passes the
// fixed room, is dropped.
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
    cursor.endBlock();
    return sink.got;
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
        std::int32_t blockFrames;
        std::vector<std::int32_t> deliveredAt;
    };
    const Case cases[] = {
        {"frame 0 is handled at sample 1", {0}, 8, {1}},
        {"equal frames go on consecutive samples", {3, 3, 3}, 16, {4, 5, 6}},
        {"the last frame of the block is dropped", {7}, 8, {}},
        {"a frame beyond the block is dropped", {100}, 8, {}},
        {"more due events than samples left: the excess is dropped", {5, 5, 5, 5}, 8, {6, 7}},
        {"a one-sample block handles nothing", {0}, 1, {}},
    };
    for (const Case& c : cases) {
        EventList list;
        for (std::size_t i = 0; i < c.frames.size(); ++i) list.note(c.frames[i], int(30 + i), 1);
        CEventCursor cursor;
        std::vector<std::int32_t> at;
        for (const Delivery& d : runBlock(cursor, list.events(), c.blockFrames)) at.push_back(d.sample);
        EXPECT_EQ(at, c.deliveredAt) << c.what;
    }
}

TEST(EventCursor, UndeliveredEventsDoNotReachTheNextBlock) {
    EventList list;
    list.note(50, 40, 1);
    CEventCursor cursor;
    EXPECT_TRUE(runBlock(cursor, list.events(), 8).empty());
    EXPECT_EQ(cursor.pendingEvents(), nullptr);
    EXPECT_TRUE(runBlock(cursor, nullptr, 64).empty());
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
        cursor.endBlock();
    }
}

} // namespace
