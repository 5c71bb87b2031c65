// The editor in a headless parent: opening, the refresh throttle, the redraw
// queue across threads, closing and reopening, a host that drops its window.
#include "editor_harness.h"

#include "editor/panel_layout.h"
#include "engine/engine.h"
#include "engine/wiring_table.h"
#include "platform/gui/resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using vxtest::CEditorHarness;

// Drives the editor through the plugin's dispatcher and parameters, and judges it by its window
// pointers, the count of pending redraws and the pixels it presents. Time passes only when a test
// makes an idle call, so refresh intervals are measured to the millisecond. Picture tests compare
// a frame with an earlier one, with another instance given the same values, or with the skin
// bitmaps. The constants are parameter indices.
constexpr std::int32_t kDecay = 2;
constexpr std::int32_t kGlide = 3;
constexpr std::int32_t kDelayMix = 13;
constexpr std::int32_t kMasterLeft = 47;

// Where two frames first differ, for a readable failure.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // The index is turned back into a point by the row length: 1573 is 2 * 784 + 5 and reads "at
    // 5, 2". That holds only for frames at 100 percent zoom, whose rows are kWidth long.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "at " + std::to_string(i % CEditorHarness::kWidth) + ", " +
                   std::to_string(i / CEditorHarness::kWidth);
    return a.size() == b.size() ? "none" : "in size";
}

// The variable exists for its initializer, which registers the environment before the tests are
// run. GoogleTest owns the object and deletes it.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

TEST(Editor, RectIsThePanelWhateverDisplaySizeIsStored) {
    CEditorHarness h;
    h.engine().displayWidth = 400;
    h.engine().displayHeight = 300;
    // The first pass asks before any opening and the second with the editor open. Both must give
    // 784 by 546 and not the stored 400 by 300.
    for (int opened = 0; opened < 2; ++opened) {
        vst2::ERect* r = nullptr;
        ASSERT_EQ(h.dispatch(vst2::effEditGetRect, 0, 0, &r), 1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->top, 0);
        EXPECT_EQ(r->left, 0);
        EXPECT_EQ(r->bottom, 546);
        EXPECT_EQ(r->right, 784);
        h.openPanel();
    }
}

TEST(Editor, OpensWithItsControlsAtOnceAfterTheSplash) {
    CEditorHarness h;
    vxtest::sizeRequests.clear();
    ASSERT_TRUE(h.open());
    // The clock does not move here, so controls that waited for a timer would be missing.
    h.idle();
    ASSERT_NE(h.editor().surfaceView(), nullptr);
    EXPECT_TRUE(h.editor().surfaceView()->showsPanel());
    std::size_t rows = 0, shown = 0;
    const CWiringRow* table = wiringRows(rows);
    // A row marked hidden gets no window, so only the others count towards the expected number.
    for (std::size_t i = 0; i < rows; ++i) shown += table[i].hidden ? 0 : 1;
    EXPECT_EQ(h.editor().panelWindows().count(), shown);
    EXPECT_TRUE(h.engine().controls.synthDecayKnob.windowOpen());
    EXPECT_TRUE(vxtest::sizeRequests.empty());
    EXPECT_EQ(h.parent.frameWidth, 784);
    EXPECT_EQ(h.parent.frameHeight, 546);
}

TEST(Editor, FlushesTheRedrawQueueAtMostOncePerRefreshInterval) {
    struct Case {
        int rate;
        std::uint32_t quiet; // last idle gap that must not flush
    };
    // The quiet time is 1000 / rate in whole milliseconds, and a flush needs more than that. At
    // rate 15, idle steps of 30, 30 and 6 reach 66 with both redraws still queued, and one more
    // millisecond flushes them.
    for (const Case c : {Case{15, 66}, Case{30, 33}, Case{1, 1000}}) {
        CEditorHarness h;
        h.engine().displayRefreshRate = c.rate;
        h.openPanel();
        // A flush now, whatever the last one was.
        h.idle(1001);
        ASSERT_EQ(h.engine().redraws.pending(), 0) << c.rate;
        // The knob and its display.
        h.plugin->setParameter(kDecay, 0.9f);
        ASSERT_EQ(h.engine().redraws.pending(), 2);
        // Two idle calls 30 ms apart: at most one flush, here none yet.
        std::uint32_t waited = 0;
        while (waited + 30 <= c.quiet) {
            h.idle(30);
            waited += 30;
            EXPECT_EQ(h.engine().redraws.pending(), 2) << c.rate << " after " << waited;
        }
        h.idle(c.quiet - waited);
        EXPECT_EQ(h.engine().redraws.pending(), 2) << c.rate;
        h.idle(1);
        EXPECT_EQ(h.engine().redraws.pending(), 0) << c.rate;
    }
}

TEST(Editor, ARefreshRateOfZeroStillFlushes) {
    CEditorHarness h;
    h.engine().displayRefreshRate = 0;
    h.openPanel();
    h.plugin->setParameter(kDecay, 0.9f);
    // A rate of zero cannot be divided into an interval, so the test asks only that a wait just
    // over a second is enough.
    h.idle(1001);
    EXPECT_EQ(h.engine().redraws.pending(), 0);
}

TEST(Editor, SkipsAQueuedControlWhoseWindowIsGone) {
    CEditorHarness h;
    h.openPanel();
    h.run(200);
    CControl& knob = h.engine().controls.synthDecayKnob;
    h.plugin->setParameter(kDecay, 0.1f);
    ASSERT_EQ(h.engine().redraws.pending(), 2);
    CControlView* view = h.editor().panelWindows().viewOf(knob);
    ASSERT_NE(view, nullptr);
    // The knob is still in the queue when its window goes, so the next flush meets an entry with
    // nothing to draw on. It has to drop that entry, or the pending count would never reach zero.
    view->destroy();
    EXPECT_FALSE(knob.windowOpen());
    h.run(200);
    EXPECT_EQ(h.engine().redraws.pending(), 0);
}

TEST(Editor, ControlsMovedFromAnotherThreadWhileFlushingAllArrive) {
    CEditorHarness h;
    h.openPanel();
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        int i = 0;
        // Values run from 0 to 0.99 and start over, so the controls keep being queued from this
        // thread while the test thread flushes.
        while (!stop.load()) {
            const float v = float(i % 100) / 100.0f;
            h.plugin->setParameter(kDecay, v);
            h.plugin->setParameter(kGlide, 1.0f - v);
            h.plugin->setParameter(kDelayMix, v);
            ++i;
        }
        // Written after the loop, these are the last values whatever pass it stopped in. The delay
        // mix gets no such ending, so the quiet instance copies it from this one.
        h.plugin->setParameter(kDecay, 0.25f);
        h.plugin->setParameter(kGlide, 0.75f);
    });
    for (int i = 0; i < 200; ++i) h.idle(40);
    stop.store(true);
    automation.join();
    // A change made after the last idle call of the loop may still be queued when the thread ends,
    // so the flushes go on for a while after the join.
    h.run(200);
    EXPECT_EQ(h.engine().redraws.pending(), 0);

    // What the panel shows is what a quiet instance shows for the same values.
    CEditorHarness quiet;
    quiet.openPanel();
    quiet.plugin->setParameter(kDecay, 0.25f);
    quiet.plugin->setParameter(kGlide, 0.75f);
    quiet.plugin->setParameter(kDelayMix, h.plugin->getParameter(kDelayMix));
    quiet.run(200);
    const CControl& decay = h.engine().controls.synthDecayKnob;
    const CControl& glide = h.engine().controls.synthGlideKnob;
    // Only the two knobs are compared, each over the rectangle its control reports.
    EXPECT_EQ(h.area(decay.x(), decay.y(), decay.width(), decay.height()),
              quiet.area(decay.x(), decay.y(), decay.width(), decay.height()));
    EXPECT_EQ(h.area(glide.x(), glide.y(), glide.width(), glide.height()),
              quiet.area(glide.x(), glide.y(), glide.width(), glide.height()));
}

TEST(Editor, ClosingAndReopeningKeepsEveryValueAndPicture) {
    CEditorHarness h;
    h.openPanel();
    h.plugin->setParameter(kDecay, 0.33f);
    h.plugin->setParameter(kMasterLeft, 0.2f);
    h.plugin->setParameter(kDelayMix, 0.7f);
    h.run(200);
    std::vector<float> before;
    for (std::int32_t i = 0; i < h.plugin->getAeffect()->numParams; ++i)
        before.push_back(h.plugin->getParameter(i));
    // This is a copy, as the harness goes on drawing into the same buffer.
    const std::vector<std::uint32_t> picture = h.pixels;

    h.close();
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
    EXPECT_FALSE(h.engine().controls.synthDecayKnob.windowOpen());
    // With the frame blanked, a match can only come from a full repaint and not from pixels left
    // by the first opening.
    std::fill(h.pixels.begin(), h.pixels.end(), 0u);
    ASSERT_TRUE(h.open());
    h.run(200);
    for (std::int32_t i = 0; i < h.plugin->getAeffect()->numParams; ++i)
        EXPECT_EQ(h.plugin->getParameter(i), before[std::size_t(i)]) << "parameter " << i;
    EXPECT_EQ(firstDifference(h.pixels, picture), "none");
}

TEST(Editor, AStateRestoredWhileClosedIsShownOnOpening) {
    CEditorHarness source;
    source.plugin->setParameter(kDecay, 0.9f);
    source.plugin->setParameter(kMasterLeft, 0.3f);
    source.plugin->setParameter(kDelayMix, 0.6f);
    void* chunk = nullptr;
    const std::int32_t size = source.plugin->getChunk(&chunk, false);
    ASSERT_GT(size, 0);
    // The bytes are copied out of the plugin's buffer so that the two later restores do not depend
    // on what the source does with it.
    const std::vector<std::uint8_t> state(static_cast<std::uint8_t*>(chunk),
                                          static_cast<std::uint8_t*>(chunk) + size);
    auto restore = [&](CEditorHarness& h) {
        // setChunk takes a pointer to writable bytes, so each instance gets its own copy and the
        // saved state stays as it was.
        std::vector<std::uint8_t> copy = state;
        ASSERT_EQ(h.plugin->setChunk(copy.data(), std::int32_t(copy.size()), false), 1);
    };
    // Knobs read from a state show their frame by the record's rule, so the
    // reference is an instance that read the state before its first opening.
    CEditorHarness reference;
    restore(reference);
    reference.openPanel();
    reference.run(200);

    CEditorHarness h;
    h.openPanel();
    // The panel has been up once with default values, so anything kept from that opening would
    // show as a difference from the reference.
    h.close();
    restore(h);
    ASSERT_TRUE(h.open());
    h.run(200);
    for (std::int32_t i = 0; i < h.plugin->getAeffect()->numParams; ++i)
        EXPECT_EQ(h.plugin->getParameter(i), source.plugin->getParameter(i)) << "parameter " << i;
    EXPECT_EQ(firstDifference(h.pixels, reference.pixels), "none");
}

TEST(Editor, AHostWindowDestroyedWithoutClosingTakesTheTreeAlong) {
    CEditorHarness h;
    h.openPanel();
    // Only the flag is set and no close is sent; the next idle call has to notice it and take the
    // windows down.
    h.parent.closed = 1;
    h.idle(20);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
    EXPECT_FALSE(h.engine().controls.synthDecayKnob.windowOpen());
    h.idle(20); // nothing left to run
    // The same parent stands in for a new window, which it can do only once the flag is cleared.
    h.parent.closed = 0;
    ASSERT_TRUE(h.open());
    h.run(100);
    EXPECT_TRUE(h.engine().controls.synthDecayKnob.windowOpen());
}

TEST(Editor, OpeningTwiceInTheSameWindowKeepsTheTree) {
    CEditorHarness h;
    h.openPanel();
    vx::gui::CNativeFrame* frame = h.editor().nativeFrame();
    ASSERT_TRUE(h.open());
    // The same pointer shows that the second opening succeeded without building a new tree.
    EXPECT_EQ(h.editor().nativeFrame(), frame);
    EXPECT_TRUE(h.engine().controls.synthDecayKnob.windowOpen());
}

TEST(Editor, AGarbageParentOpensNothing) {
    CEditorHarness h;
    // A copy of a good parent with only the version changed, so the refusal rests on that field
    // alone.
    vx::gui::VxHeadlessParent wrong = h.parent;
    wrong.version = 99;
    EXPECT_EQ(h.dispatch(vst2::effEditOpen, 0, 0, &wrong), 0);
    EXPECT_EQ(h.dispatch(vst2::effEditOpen, 0, 0, nullptr), 0);
    h.idle(20);
    EXPECT_EQ(h.editor().nativeFrame(), nullptr);
}

TEST(Editor, SyncModeShowsEitherTransportButtonsOrTheOffset) {
    CEditorHarness h;
    h.engine().applySyncMode(true);
    h.openPanel();
    h.run(200);
    auto* play = h.editor().panelWindows().viewOf(h.engine().controls.playButton);
    auto* offset = h.editor().panelWindows().viewOf(h.engine().controls.syncOffsetDisplay);
    // Both controls have a view in either mode and differ only in visibility, so the pointers
    // taken here serve after the switch too.
    ASSERT_TRUE(play && offset);
    EXPECT_FALSE(play->visible());
    EXPECT_TRUE(offset->visible());
    h.engine().applySyncMode(false);
    h.run(200);
    EXPECT_TRUE(play->visible());
    EXPECT_FALSE(offset->visible());
}

// Pixels of a cutout's place where its printing changes the panel.
struct CPrintingSeen {
    // Pixels that show the cutout's own picture.
    int printed = 0;
    // Pixels that show the plain panel, as they should while the control is hidden.
    int bare = 0;
    // Pixels that match neither picture, such as remains of an older frame; the test allows none.
    int neither = 0;
};

// Inside a cutout's place, where no shown control window covers it, the
// frame shows either the cutout's printing or the bare panel picture; the
// surface is scrolled by (sx, sy).
CPrintingSeen printingSeen(CEditorHarness& h, const CPanelCutoutPlace& place, int sx, int sy) {
    const vx::gui::CBitmap* panel = vx::gui::skinBitmap(3030);
    const vx::gui::CBitmap* cut = vx::gui::skinBitmap(place.bitmapId);
    CPrintingSeen seen;
    // A missing bitmap gives all zeros, which the caller's demand for more than 20 pixels turns
    // into a failure.
    if (!panel || !cut) return seen;
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    for (int y = place.rect.y; y < place.rect.bottom(); ++y)
        for (int x = place.rect.x; x < place.rect.right(); ++x) {
            bool covered = false;
            for (std::size_t i = 0; i < count && !covered; ++i) {
                if (rows[i].hidden) continue;
                const CControl& c = rows[i].control(h.engine().controls);
                const auto* view = h.editor().panelWindows().viewOf(c);
                // A view that exists but is not visible covers nothing. The test is in panel
                // coordinates, before the scroll is taken off.
                covered = view && view->visible() && view->rect().contains(x, y);
            }
            if (covered) continue;
            // With the surface scrolled by (30, 20), panel point (130, 70) is read at (100, 50) of
            // the frame. The place must lie within the visible part, as pixel() does not check its
            // range.
            const std::uint32_t shown = h.pixel(x - sx, y - sy);
            const std::uint32_t printed = cut->pixel(x - place.rect.x, y - place.rect.y);
            // Only where the printing changes the panel can the two be told apart.
            if (printed == panel->pixel(x, y)) continue;
            if (shown == printed)
                ++seen.printed;
            else if (shown == panel->pixel(x, y))
                ++seen.bare;
            else
                ++seen.neither;
        }
    return seen;
}

TEST(Editor, TheLabelsAndRecessOfHiddenControlsHideWithThem) {
    struct Case {
        bool sync;
        // Whether the printing of play, stop and the sync offset shows.
        bool play, stop, offset;
    };
    // Sync goes on, off and on again, so each printing is seen both appearing and disappearing.
    const Case cases[] = {{true, false, false, true}, {false, true, true, false}, {true, false, false, true}};
    // The second run scrolls the surface: what comes and goes must be
    // repainted where it is seen.
    for (const bool scrolled : {false, true}) {
        CEditorHarness h;
        h.engine().applySyncMode(true);
        h.openPanel();
        int sx = 0, sy = 0;
        if (scrolled) {
            // At 500 by 400 the 784 by 546 panel no longer fits, which leaves room to scroll.
            h.editor().resize(500, 400);
            h.editor().surfaceView()->scrollTo({30, 20});
            // The position is read back because the pixel lookup needs the offset really in force.
            sx = h.editor().surfaceView()->scrollPosition().x;
            sy = h.editor().surfaceView()->scrollPosition().y;
            ASSERT_EQ(sx, 30);
        }
        h.run(200);
        for (const Case& c : cases) {
            h.engine().applySyncMode(c.sync);
            h.run(200);
            const std::pair<CPanelCutout, bool> wanted[] = {{CPanelCutout::kPlay, c.play},
                                                            {CPanelCutout::kStop, c.stop},
                                                            {CPanelCutout::kSyncOffset, c.offset}};
            for (const auto& [cutout, shown] : wanted) {
                const CPanelCutoutPlace* place = panelCutout(cutout);
                ASSERT_NE(place, nullptr);
                const CPrintingSeen seen = printingSeen(h, *place, sx, sy);
                const std::string what = "bitmap " + std::to_string(place->bitmapId) + ", sync " +
                                         std::to_string(c.sync) + ", scrolled " + std::to_string(scrolled);
                EXPECT_EQ(seen.neither, 0) << what;
                // With sync on, play must give over 20 bare pixels and no printed ones; the sync
                // offset must give the reverse. The lower bound keeps a place with nothing to
                // compare from passing.
                EXPECT_GT(shown ? seen.printed : seen.bare, 20) << what;
                EXPECT_EQ(shown ? seen.bare : seen.printed, 0) << what;
            }
        }
    }
}

TEST(Editor, AKnobDraggedThroughHostEventsMovesItsParameter) {
    CEditorHarness h;
    h.openPanel();
    h.plugin->setParameter(kDecay, 0.5f);
    h.run(200);
    const CControl& knob = h.engine().controls.synthDecayKnob;
    const int x = knob.x() + 10, y = knob.y() + 15;
    auto event = [&](std::int32_t type, int ex, int ey) {
        h.parent.events[h.parent.eventCount++] = {type, ex, ey, 0, 0};
    };
    event(vx::gui::kVxLeftDown, x, y);
    // Moving up 30 pixels takes the value from 0.5 to 0.8, a hundredth for each pixel, and the 7
    // pixels sideways add nothing.
    event(vx::gui::kVxMouseMove, x + 7, y - 30);
    event(vx::gui::kVxLeftUp, x + 7, y - 30);
    h.idle(20);
    // One idle call has to take press, move and release together and leave the queue empty.
    EXPECT_EQ(h.parent.eventCount, 0);
    EXPECT_NEAR(h.plugin->getParameter(kDecay), 0.8f, 1e-6f);
}

} // namespace
