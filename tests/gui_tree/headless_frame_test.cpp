/*
 * Drives a headless editor window from the host's side, through a plain record shared with the
 * frame. Events appended to the record reach the views when pump() runs, and present() copies what
 * root().paint() painted into the host's pixel buffer. The views write what they hear into a log,
 * which the tests compare line by line. The tests also cover records and handles that must be
 * refused, and counts and sizes that do not fit.
 */
#include "platform/gui/headless_frame.h"
#include "tests/gui_tree/recording_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace vxtest;

namespace {

using Lines = std::vector<std::string>;

// A host's side of a headless editor window with a buffer of w x h.
struct Parent {
    // The record keeps a raw pointer to these pixels, so the vector must not be resized once the
    // record is made.
    std::vector<std::uint32_t> buffer;
    VxHeadlessParent record{};

    Parent(int w, int h) : buffer(std::size_t(w) * std::size_t(h), 0xDEADBEEFu) {
        record = headlessParentOver(buffer.data(), w, h);
    }
    void push(std::int32_t type, int x = 0, int y = 0, unsigned flags = 0, int key = 0) {
        // Appends at eventCount, which pump() sets back to 0. Between two pumps a caller must push
        // no more events than the record's array holds.
        record.events[record.eventCount++] = {type, x, y, flags, key};
    }
};

// A frame of 60 x 40 with one child view in it.
struct Editor {
    // The order of members matters: the log exists before the views that use it, and on
    // destruction the views go first, then the frame, then the record it was opened on.
    CallLog log;
    Parent parent;
    std::unique_ptr<CNativeFrame> frame;
    RecordingView top{"top", log, rgb(1, 2, 3)};
    RecordingView child{"child", log, rgb(200, 100, 50)};

    explicit Editor(int bufferW = 60, int bufferH = 40) : parent(bufferW, bufferH) {
        frame = openNativeFrame(&parent.record, 60, 40);
        // With no frame the views are left uncreated, so each test first asserts that frame is not
        // null.
        if (!frame) return;
        top.create(nullptr, {0, 0, 60, 40});
        frame->root().setTop(&top);
        child.create(&top, {10, 10, 30, 20});
        log.clear();
    }
};

TEST(HeadlessFrame, OpensForAHeadlessParentOnly) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    EXPECT_TRUE(CHeadlessFrame::isHeadlessParent(&e.parent.record));

    VxHeadlessParent wrong = e.parent.record;
    wrong.magic ^= 1;
    EXPECT_FALSE(CHeadlessFrame::isHeadlessParent(&wrong));
    wrong = e.parent.record;
    wrong.version = VxHeadlessParent::kVersion + 1;
    EXPECT_FALSE(CHeadlessFrame::isHeadlessParent(&wrong));
    EXPECT_FALSE(CHeadlessFrame::isHeadlessParent(nullptr));
    // A native handle is some number that need not be memory at all.
    for (std::uintptr_t handle : {std::uintptr_t(0x10066), std::uintptr_t(0x4a00007), std::uintptr_t(8),
                                  std::uintptr_t(0x10000), std::uintptr_t(0x7ffe0000)}) {
        // The first two handles are not multiples of 8 but the other three are, so alignment alone
        // cannot tell them from a record.
        void* h = reinterpret_cast<void*>(handle);
        EXPECT_FALSE(CHeadlessFrame::isHeadlessParent(h)) << handle;
        // No platform frame exists yet on any target.
        EXPECT_EQ(openNativeFrame(h, 10, 10), nullptr) << handle;
    }
    // Misplaced by a byte: not a record of ours.
    alignas(8) unsigned char bytes[sizeof(VxHeadlessParent) + 8] = {};
    // The copy has the right magic and version, and the aligned array makes bytes + 1 surely
    // misaligned. Only the address can be the ground for refusing it.
    std::memcpy(bytes + 1, &e.parent.record, sizeof(VxHeadlessParent));
    EXPECT_FALSE(CHeadlessFrame::isHeadlessParent(bytes + 1));
}

TEST(HeadlessFrame, PresentCopiesThePaintedPartsIntoTheParent) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    e.frame->present(e.frame->root().paint());
    EXPECT_EQ(e.parent.record.presents, 1u);
    EXPECT_EQ(e.parent.record.frameWidth, 60);
    EXPECT_EQ(e.parent.record.frameHeight, 40);
    EXPECT_EQ(e.parent.buffer[0], rgb(1, 2, 3));
    // Index 15 * 60 + 20 is the point (20, 15), inside the child's rectangle.
    EXPECT_EQ(e.parent.buffer[15 * 60 + 20], rgb(200, 100, 50));

    // Only what was painted is copied.
    std::fill(e.parent.buffer.begin(), e.parent.buffer.end(), 0u);
    // Only the child is painted again, so the pixel at 0, which belongs to top, must keep the zero
    // just written.
    e.child.invalidate();
    e.frame->present(e.frame->root().paint());
    EXPECT_EQ(e.parent.record.presents, 2u);
    EXPECT_EQ(e.parent.buffer[15 * 60 + 20], rgb(200, 100, 50));
    EXPECT_EQ(e.parent.buffer[0], 0u);
}

TEST(HeadlessFrame, PresentStaysInsideASmallerBuffer) {
    Editor e(25, 12); // the host's buffer is smaller than the frame
    ASSERT_NE(e.frame, nullptr);
    e.frame->present(e.frame->root().paint());
    EXPECT_EQ(e.parent.buffer.size(), 25u * 12u);
    // Rows are 25 pixels apart here, not the frame's 60; index 299 is the buffer's last pixel.
    EXPECT_EQ(e.parent.buffer[11 * 25 + 24], rgb(200, 100, 50)); // (24, 11) is the child's
    EXPECT_EQ(e.parent.record.frameWidth, 60);

    e.parent.record.pixels = nullptr; // no buffer at all: only counted
    e.frame->root().invalidate({0, 0, 60, 40}, true);
    e.frame->present(e.frame->root().paint());
    EXPECT_EQ(e.parent.record.presents, 2u);
}

TEST(HeadlessFrame, PumpHandsTheEventsToTheTree) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    e.parent.record.useHostClock = 1;
    // The clock stands still during the pump, so the two left presses are 0 ms and one pixel apart
    // on each axis, and the second becomes a double click.
    e.parent.record.clockMs = 5000;
    e.child.setFocus();
    // Taking the key here keeps it from going up to top, which would add a line to the log.
    e.child.keyHook = [](int) { return true; };
    e.log.clear();
    e.parent.push(kVxLeftDown, 12, 11, kLeftButton);
    e.parent.push(kVxMouseMove, 13, 12, kLeftButton);
    e.parent.push(kVxLeftUp, 13, 12);
    e.parent.push(kVxLeftDown, 13, 12, kLeftButton); // within the time on the host clock
    e.parent.push(kVxRightDown, 50, 30, kRightButton | kControl);
    e.parent.push(kVxRightUp, 50, 30);
    e.parent.push(kVxKeyDown, 0, 0, 0, kKeyPageDown);
    e.parent.push(99, 1, 1); // unknown: ignored
    EXPECT_TRUE(e.frame->pump());
    EXPECT_EQ(e.parent.record.eventCount, 0);
    EXPECT_EQ(e.log.lines,
              (Lines{"child down 2,1", "child move 3,2", "child up 3,2", "child double 3,2",
                     "top right 50,30", "top rightup 50,30", "child key " + std::to_string(kKeyPageDown)}));
    EXPECT_EQ(e.frame->root().clockMs(), 5000u);
    EXPECT_EQ(e.frame->nowMs(), 5000u);

    e.child.setCapture();
    e.log.clear();
    e.parent.push(kVxCancelMode);
    EXPECT_TRUE(e.frame->pump());
    EXPECT_EQ(e.log.lines, (Lines{"child cancelmode", "child capturelost"}));
}

TEST(HeadlessFrame, TimersRunOnTheHostClock) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    e.parent.record.useHostClock = 1;
    e.parent.record.clockMs = 100;
    // Brings the root to 100 ms before the timer is set, so the timer falls due at 2100 and not at
    // 2099.
    e.frame->pump();
    e.child.setTimer(5, 2000);
    e.parent.record.clockMs = 2099;
    e.frame->root().runTimers(e.frame->nowMs());
    EXPECT_TRUE(e.log.lines.empty());
    e.parent.record.clockMs = 2100;
    e.frame->root().runTimers(e.frame->nowMs());
    EXPECT_EQ(e.log.lines, (Lines{"child timer 5"}));
}

TEST(HeadlessFrame, AClosedParentTakesNoMoreInput) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    e.parent.push(kVxLeftDown, 12, 11);
    e.parent.record.closed = 1;
    // The waiting press is thrown away, not kept for later: the count goes to 0 and no view hears
    // it.
    EXPECT_FALSE(e.frame->pump());
    EXPECT_EQ(e.parent.record.eventCount, 0);
    EXPECT_TRUE(e.log.lines.empty());
}

TEST(HeadlessFrame, AnEventCountOutOfRangeIsClamped) {
    Editor e;
    ASSERT_NE(e.frame, nullptr);
    e.parent.record.eventCount = -3;
    EXPECT_TRUE(e.frame->pump());
    EXPECT_EQ(e.parent.record.eventCount, 0);
    // Every slot gets a valid move, so the number of log lines tells exactly how many events were
    // read. A negative count, as above, reads none.
    for (auto& ev : e.parent.record.events) ev = {kVxMouseMove, 15, 15, 0, 0};
    e.parent.record.eventCount = 100000;
    EXPECT_TRUE(e.frame->pump());
    EXPECT_EQ(e.log.lines.size(), std::size_t(VxHeadlessParent::kMaxEvents));
}

} // namespace
