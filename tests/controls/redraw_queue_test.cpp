// The redraw queue: at most 100 controls between flushes, each once.
#include "fake_owner.h"
#include "ui/digit_display.h"
#include "ui/knob.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(RedrawQueue, TheHundredAndFirstControlWaitsForItsNextRequest) {
    CFakeOwner owner;
    std::vector<std::unique_ptr<CDigitDisplay>> displays;
    for (int i = 0; i < 101; ++i) {
        displays.push_back(std::make_unique<CDigitDisplay>());
        displays.back()->initialise(0, 0, 3, 0, 0.0f, 1.0f, 1, &owner);
        displays.back()->setWindowOpen(true);
        displays.back()->input(1, float(i));
    }
    CCountingSink sink;
    EXPECT_EQ(owner.queue.flush(sink), 100);
    ASSERT_EQ(sink.painted.size(), 100u);
    EXPECT_EQ(sink.painted.front(), displays.front().get());
    EXPECT_EQ(sink.painted.back(), displays[99].get());
    EXPECT_EQ(owner.queue.flush(sink), 0);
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
