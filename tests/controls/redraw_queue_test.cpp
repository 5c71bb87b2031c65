// The redraw queue: at most 100 controls between flushes, each once.
#include "controls/digit_display.h"
#include "controls/knob.h"
#include "fake_owner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(RedrawQueue, TheHundredAndFirstControlWaitsForItsNextRequest) {
    CFakeOwner owner;
    std::vector<std::unique_ptr<CDigitDisplay>> displays;
    for (int i = 0; i < 101; ++i) {
        // The displays live behind pointers because the queue hands back their addresses, which
        // must not change as the vector grows.
        displays.push_back(std::make_unique<CDigitDisplay>());
        displays.back()->initialise(0, 0, 3, 0, 0.0f, 1.0f, 1, &owner);
        displays.back()->setWindowOpen(true);
        // A display asks once when its window opens and again here, yet takes one place. The first
        // hundred therefore fill the queue and display 100 finds no room.
        displays.back()->input(1, float(i));
    }
    CCountingSink sink;
    EXPECT_EQ(owner.queue.flush(sink), 100);
    ASSERT_EQ(sink.painted.size(), 100u);
    EXPECT_EQ(sink.painted.front(), displays.front().get());
    EXPECT_EQ(sink.painted.back(), displays[99].get());
    // The refused request was not kept for later: after the first flush there is nothing left to
    // paint.
    EXPECT_EQ(owner.queue.flush(sink), 0);
    // The display already shows 100, so a different value is used to make it ask again.
    displays[100]->input(1, 500.0f);
    EXPECT_EQ(owner.queue.flush(sink), 1);
    EXPECT_EQ(sink.painted.back(), displays[100].get());
}

TEST(RedrawQueue, AControlAskingTwiceIsInvalidatedOnce) {
    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    knob.initialise(0, 0, 0.0f, 0, &sink, 1, &owner);
    knob.setWindowOpen(true);
    knob.set(0.3f);
    knob.set(0.6f);
    CCountingSink painter;
    EXPECT_EQ(owner.queue.flush(painter), 1);
    // A flush ends the merging of requests, so the knob can take a place again.
    knob.set(0.9f);
    EXPECT_EQ(owner.queue.flush(painter), 1);
}

TEST(RedrawQueue, NothingIsQueuedWhileTheWindowDoesNotExist) {
    CFakeOwner owner;
    CSink sink;
    CKnob knob;
    knob.initialise(0, 0, 0.0f, 0, &sink, 1, &owner);
    knob.set(0.7f);
    EXPECT_EQ(owner.queue.pending(), 0);
    knob.setWindowOpen(true);
    knob.set(0.1f);
    EXPECT_EQ(owner.queue.pending(), 1);
}

} // namespace

namespace {

TEST(RedrawQueue, ADigitDisplayAsksForARepaintWhenItsWindowIsCreated) {
    CFakeOwner owner;
    CDigitDisplay d;
    d.initialise(0, 0, 3, 0, 0.0f, 1.0f, 1, &owner);
    EXPECT_EQ(owner.queue.pending(), 0);
    d.setWindowOpen(true);
    EXPECT_EQ(owner.queue.pending(), 1);
}

} // namespace

namespace {

// Requests from the audio thread meet the editor's flushes; every control
// that asked is painted by the last flush at the latest (run under
// ThreadSanitizer in CI).
TEST(RedrawQueue, RequestsFromAnotherThreadAreNeitherLostNorDoubled) {
    CFakeOwner owner;
    std::vector<std::unique_ptr<CDigitDisplay>> displays;
    for (int i = 0; i < 50; ++i) {
        displays.push_back(std::make_unique<CDigitDisplay>());
        displays.back()->initialise(0, 0, 3, 0, 0.0f, 1.0f, 1, &owner);
        displays.back()->setWindowOpen(true);
    }
    CCountingSink sink;
    // Opening the windows queued all fifty displays. This flush and the clear below start the
    // concurrent part with an empty queue and an empty list.
    owner.queue.flush(sink);
    sink.painted.clear();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float v = 0.0f;
        // The value grows from one input to the next, so the displays keep having something new to
        // show.
        while (!stop.load())
            for (auto& d : displays) d->input(1, v += 1.0f);
    });
    for (int i = 0; i < 200; ++i) {
        const std::size_t before = sink.painted.size();
        owner.queue.flush(sink);
        // There are fifty controls, so more than fifty paints in one flush would mean that some
        // control was queued twice.
        EXPECT_LE(sink.painted.size() - before, 50u);
    }
    stop = true;
    audio.join();
    // The other thread has ended and can add nothing more, so this flush must leave the queue
    // empty and every display's flag down.
    owner.queue.flush(sink);
    EXPECT_EQ(owner.queue.pending(), 0);
    for (auto& d : displays) EXPECT_FALSE(d->redrawQueued.load());
}

} // namespace
