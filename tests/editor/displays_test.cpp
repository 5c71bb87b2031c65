// The displays that only show state: the level meter's conversion and bars,
// the waveform outline, its cursor and fade and its handshake with the loop
// loader, the key strip's regions and marks.
#include "editor_harness.h"

#include "base/audio_handshake.h"
#include "controls/key_strip.h"
#include "controls/level_meter.h"
#include "editor/views/key_strip_view.h"
#include "editor/views/level_meter_view.h"
#include "editor/views/waveform_window.h"
#include "engine/engine.h"
#include "platform/gui/resources.h"
#include "samples/sample_slot.h"
#include "samples/waveform_view.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using vx::gui::CRect;
using vx::gui::CRegion;
using vx::gui::rgb;
using vxtest::CEditorHarness;

// Regions are compared through this text, so a failed check prints the rectangles themselves. The
// rectangles must then agree in order as well as in area.
std::string describe(const CRegion& r) {
    std::string out;
    for (const CRect& b : r.rects())
        out += "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) +
               "," + std::to_string(b.bottom) + ") ";
    return out.empty() ? "empty" : out;
}

// The editor suite's environment gets every test here past the splash.

// ---- level meter ----

TEST(LevelMeter, ConvertsPeaksAfterMoreThanTwentyFeedsAndDecaysThemByFour) {
    // One pair of peaks is fed first and then zeroPairsAfter silent pairs, so the meter sees one
    // feed more than that number.
    struct Case {
        const char* what;
        float left, right;
        int zeroPairsAfter;
        bool converts;
        float levelLeft, levelRight;
    };
    // A level is log2(1000 * peak) / 10: 1.024 gives log2(1024) / 10 = 1, 0.001 gives 0, and
    // 0.0005 gives -0.1. Zero and negative peaks have no logarithm and give 0. One pair plus 19
    // silent ones makes 20 feeds, which is not yet more than twenty.
    const Case cases[] = {
        {"one pair then 21 silent", 0.5f, 0.25f, 21, true, std::log2(500.0f) / 10, std::log2(250.0f) / 10},
        {"silent left", 0.0f, 0.5f, 21, true, 0.0f, std::log2(500.0f) / 10},
        {"twenty feeds are too few", 0.5f, 0.5f, 19, false, 0.0f, 0.0f},
        {"below 0.001 is below the bar", 0.0005f, 0.001f, 21, true, -0.1f, 0.0f},
        {"a negative peak is an empty bar", -0.5f, 1.024f, 21, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CMeterFeed feed;
        CLevelMeter meter(feed);
        meter.feed(c.left, c.right);
        for (int i = 0; i < c.zeroPairsAfter; ++i) meter.feed(0.0f, 0.0f);
        EXPECT_EQ(meter.convert(), c.converts) << c.what;
        EXPECT_NEAR(meter.levelLeft(), c.levelLeft, 1e-5f) << c.what;
        EXPECT_NEAR(meter.levelRight(), c.levelRight, 1e-5f) << c.what;
    }
    // The next conversion sees a quarter of the peaks: two tenths lower.
    CMeterFeed feed;
    CLevelMeter meter(feed);
    for (int i = 0; i < 21; ++i) meter.feed(0.5f, 0.25f);
    ASSERT_TRUE(meter.convert());
    // The conversion used up the feeds counted so far, so an immediate second one has to decline.
    EXPECT_FALSE(meter.convert());
    for (int i = 0; i < 21; ++i) meter.feed(0.0f, 0.0f);
    ASSERT_TRUE(meter.convert());
    // The peak of 0.5 has become 0.125, hence 125 in place of 500. A quarter takes 2 off the
    // logarithm and so 0.2 off the level.
    EXPECT_NEAR(meter.levelLeft(), std::log2(125.0f) / 10, 1e-5f);
    EXPECT_NEAR(meter.levelRight(), std::log2(62.5f) / 10, 1e-5f);
}

// The panel is opened in the constructor, so each test starts with the display windows in place.
struct EditorDisplays : ::testing::Test {
    EditorDisplays() { h.openPanel(); }
    CDisplayWindows& displays() {
        // The harness gives read-only access to the panel's windows, while these tests need the
        // displays themselves.
        return const_cast<CPanelWindows&>(h.editor().panelWindows()).displayWindows();
    }
    // Positions count from the view's own corner. The mask drops the top byte, leaving the three
    // colour channels to compare.
    std::uint32_t at(const vx::gui::CView& v, int x, int y) const {
        return h.pixel(v.rect().left + x, v.rect().top + y) & 0xffffff;
    }
    static std::uint32_t skin(int id, int x, int y) { return vx::gui::skinBitmap(id)->pixel(x, y); }
    bool loadDemoLoop() {
        const std::string loop = std::string(VX_SOURCE_DIR) + "/examples/demo_loop.wav";
        return h.engine().loops.bank.currentSlot()->loadLoop(loop, "demo_loop.wav");
    }
    CEditorHarness h;
};

TEST_F(EditorDisplays, TheMeterLightsItsBarsFromTheBottomInsideItsFrames) {
    CLevelMeterView& m = *displays().levelMeter();
    ASSERT_EQ(m.rect(), (CRect{322, 52, 362, 194}));
    EXPECT_EQ(m.leftBar(), (CRect{2, 2, 14, 140}));
    EXPECT_EQ(m.rightBar(), (CRect{26, 2, 38, 140}));
    // Left at a level of one half, right silent.
    for (int i = 0; i < 30; ++i) h.engine().meter.add(std::exp2(5.0f) / 1000.0f, 0.0f);
    h.run(60);
    // The bar is 138 rows high and ends at 140, so half a level starts at row 140 - 69 = 71. Row
    // 71 must show the lit picture 3041 and row 70 the unlit 3040.
    const int litTop = int(140.0f - 138.0f * 0.5f);
    EXPECT_EQ(at(m, 5, litTop), skin(3041, 5, litTop));
    EXPECT_EQ(at(m, 5, 139), skin(3041, 5, 139));
    EXPECT_EQ(at(m, 5, litTop - 1), skin(3040, 5, litTop - 1));
    EXPECT_EQ(at(m, 30, 139), skin(3040, 30, 139));
    // Frames: outer then inner, and the panel between the bars.
    EXPECT_EQ(at(m, 0, 0), rgb(56, 56, 56));
    EXPECT_EQ(at(m, 15, 141), rgb(119, 119, 119));
    EXPECT_EQ(at(m, 1, 1), rgb(0, 0, 0));
    EXPECT_EQ(at(m, 14, 140), rgb(102, 102, 102));
    EXPECT_EQ(at(m, 24, 0), rgb(56, 56, 56));
    // The view's corner is at (322, 52), so its point (20, 70) is (342, 122) in the panel's
    // picture: the background shows between the bars.
    EXPECT_EQ(at(m, 20, 70), skin(3030, 342, 122));
    // Silence empties the bars within a few conversions.
    for (int t = 0; t < 10; ++t) {
        // Silence has to be fed too, since a conversion waits for feeds. Each one takes 0.2 off,
        // so the level goes 0.5, 0.3, 0.1 and then below the bar.
        for (int i = 0; i < 30; ++i) h.engine().meter.add(0.0f, 0.0f);
        h.run(60);
    }
    EXPECT_EQ(at(m, 5, 139), skin(3040, 5, 139));
}

// ---- waveform display ----

// A loop of n frames rising from silence to full scale, loaded into a slot.
struct RampLoop {
    explicit RampLoop(std::size_t frames = 4800) {
        context.handshake = &handshake;
        context.values = &values;
        slot.wire(context);
        // Set before any load, as the tests load loops through this slot directly.
        slot.setQuiet(true);
        std::vector<std::int16_t> v(frames);
        // Frame 2400 of 4800 gets 16000, half the peak of 32000, which stays within the 16-bit
        // range.
        for (std::size_t i = 0; i < frames; ++i) v[i] = std::int16_t(32000.0 * double(i) / double(frames));
        wavtest::Format f;
        path = temp.write("ramp.wav", wavtest::wav(f, wavtest::pcm16(v)));
        // A third of the length at one steady level, so swapping the two files changes both the
        // size and the content of the loop.
        short16 = temp.write("short.wav", wavtest::wav(f, wavtest::constant16(frames / 3, 8000)));
    }
    bool load(const std::string& p) { return slot.loadLoop(p, "ramp.wav"); }

    wavtest::TempDir temp;
    CEngineValues values;
    CAudioHandshake handshake;
    CSlotContext context;
    // Declared after the values, handshake and context it is wired to, so it is destroyed before
    // them.
    CSampleSlot slot;
    std::string path, short16;
};

// The loop is declared before the view, which is given pointers to its slot and handshake, so the
// view goes first on destruction.
struct Waveform : ::testing::Test {
    Waveform() { view.initialise(374, 57, 384, 135, &loop.slot, &loop.handshake, 0); }
    // The outline runs along one edge from left to right and back along the other; the first half
    // of its points is the edge returned here.
    std::vector<int> topEdge() const {
        std::vector<int> y;
        const auto& o = view.outline();
        for (std::size_t i = 0; i < o.size() / 2; ++i) y.push_back(o[i].y);
        return y;
    }
    // Ticks 200 ms apart, the period at a refresh rate of 15.
    void ticks(int n) {
        // The clock is kept between calls, so time goes on from where the last batch of ticks
        // stopped.
        for (int i = 0; i < n; ++i) view.tick(now += 200, 15);
    }
    RampLoop loop;
    CWaveformView view;
    std::uint32_t now = 0;
};

TEST_F(Waveform, GridLinesSitAnEighthApartPlusOnePixel) {
    // An eighth of 384 is 48, and each further line is 48 + 1 = 49 pixels on: 48, 97, 146, up to
    // 48 + 6 * 49 = 342.
    EXPECT_EQ(view.gridLines(), (std::vector<int>{48, 97, 146, 195, 244, 293, 342}));
}

TEST_F(Waveform, RepeatsDrawCopiesSideBySideAndTheOutlineIsMirrored) {
    ASSERT_TRUE(loop.load(loop.path));
    // Four repeats in 384 columns give copies of 96 columns, so column c must match c + 96, c +
    // 192 and c + 288.
    view.input(CWaveformView::kRepeats, 4.0f);
    view.update();
    const auto& o = view.outline();
    ASSERT_EQ(o.size(), 2u * 384u);
    const std::vector<int> y = topEdge();
    for (int c = 0; c < 96; ++c)
        for (int copy = 1; copy < 4; ++copy) ASSERT_EQ(y[std::size_t(c + 96 * copy)], y[std::size_t(c)]) << c;
    // Each copy rises through the whole loop.
    EXPECT_LT(y[0], y[95]);
    // The middle of 135 rows is 67, where silence lies. On this edge y grows with loudness, so the
    // ramp ends at a larger y than it starts with.
    EXPECT_EQ(y[0], 67);
    for (std::size_t i = 0; i < 384; ++i) {
        EXPECT_EQ(o[i].x, int(i));
        // The second half comes back from right to left, so point 767 - i shares its column with
        // point i and the points form a closed shape.
        EXPECT_EQ(o[767 - i].x, int(i));
        // The extra 1 keeps the two edges apart in silence: y = 67 is mirrored to 134 - 67 - 1 =
        // 66.
        EXPECT_EQ(o[767 - i].y, 2 * 67 - o[i].y - 1);
    }
    // Three copies of 128 columns: the width divides by repeats.
    view.input(CWaveformView::kRepeats, 3.0f);
    view.update();
    EXPECT_EQ(topEdge()[128], topEdge()[0]);
}

TEST_F(Waveform, AReversedLoopStartsAtItsLastFrame) {
    ASSERT_TRUE(loop.load(loop.path));
    view.input(CWaveformView::kLoaded, 1.0f);
    view.update();
    const std::vector<int> forward = topEdge();
    view.input(CWaveformView::kReverse, 1.0f);
    view.update();
    const std::vector<int> back = topEdge();
    ASSERT_EQ(back.size(), 384u);
    // The ramp's loud end now comes first, and loud means a larger y.
    EXPECT_GT(back[0], back[383]);
    // One pixel of slack, as the two directions need not pick the very same frames for a column.
    EXPECT_NEAR(back[0], forward[383], 1);
    EXPECT_NEAR(back[383], forward[0], 1);
}

TEST_F(Waveform, UnloadingClearsAndAnUnloadedRebuildKeepsTheOutline) {
    ASSERT_TRUE(loop.load(loop.path));
    view.input(CWaveformView::kLoaded, 1.0f);
    view.update();
    const auto generation = view.outlineGeneration();
    ASSERT_FALSE(view.outline().empty());
    view.input(CWaveformView::kLoaded, 0.0f);
    view.update();
    EXPECT_TRUE(view.outline().empty());
    EXPECT_TRUE(view.stopped());
    // The generation rises when the outline is cleared as well, so whoever compares generations
    // notices that the picture has gone.
    EXPECT_GT(view.outlineGeneration(), generation);
    CSampleSlot empty;
    CWaveformView other;
    // This view has an empty slot and no handshake. Its rebuild must manage without either and
    // leave the generation at 0, as no outline was made.
    other.initialise(0, 0, 384, 135, &empty, nullptr);
    other.rebuild();
    EXPECT_EQ(other.outlineGeneration(), 0u);
    EXPECT_FALSE(loop.handshake.drawingNow());
}

TEST_F(Waveform, AStillCursorFor41TicksLooksStoppedAndTheOutlineLightsUpOver15Ticks) {
    ASSERT_TRUE(loop.load(loop.path));
    view.input(CWaveformView::kLoaded, 1.0f);
    view.update();
    view.input(CWaveformView::kPlaying, 1.0f);
    EXPECT_TRUE(view.stopped()) << "no window, no playing look";
    view.setWindowExists(true);
    // Sent again because the first message came before the window existed and had no effect.
    view.input(CWaveformView::kPlaying, 1.0f);
    ASSERT_FALSE(view.stopped());
    view.input(CWaveformView::kPosition, 0.5f);
    ticks(1);
    // Half of the 384 columns.
    EXPECT_FLOAT_EQ(view.cursor(), 192.0f);
    // Earlier calls than the period do nothing.
    view.input(CWaveformView::kPosition, 0.75f);
    // Only half a period has passed, so the new position is not taken up yet.
    view.tick(now + 100, 15);
    EXPECT_FLOAT_EQ(view.cursor(), 192.0f);
    // Back to the position the cursor already shows, so each of the following ticks finds it
    // still. Forty are not enough; the forty-first makes the display look stopped.
    view.input(CWaveformView::kPosition, 0.5f);
    ticks(40);
    EXPECT_FALSE(view.stopped());
    EXPECT_EQ(view.stillCount(), 40);
    ticks(1);
    EXPECT_TRUE(view.stopped());
    EXPECT_EQ(view.fillColour(), CWaveformView::kStoppedColour);
    std::uint32_t previous = view.fillColour();
    for (int t = 1; t <= 15; ++t) {
        ticks(1);
        // The packed colours are compared as plain numbers, which is enough to show that every
        // tick moves the fade on.
        EXPECT_GT(view.fillColour(), previous) << t;
        previous = view.fillColour();
    }
    // Fifteen steps reach the lit colour but for the rounding of the sums.
    EXPECT_NEAR(vx::gui::redOf(previous), 83, 1);
    EXPECT_NEAR(vx::gui::greenOf(previous), 146, 1);
    EXPECT_NEAR(vx::gui::blueOf(previous), 215, 1);
    // One more tick finishes the fade. After that the colour must stay put and not climb past its
    // end.
    ticks(1);
    const std::uint32_t lit = view.fillColour();
    EXPECT_GE(lit, CWaveformView::kLitColour);
    ticks(5);
    EXPECT_EQ(view.fillColour(), lit);
}

TEST_F(Waveform, RebuildingWaitsWhileTheLoaderHoldsAudio) {
    ASSERT_TRUE(loop.load(loop.path));
    // The test plays the loader here, so the rebuild in the other thread has to wait for the
    // release.
    loop.handshake.holdAndWait();
    std::atomic<bool> done{false};
    std::thread ui([&] {
        view.rebuild();
        done.store(true);
    });
    // Time for the thread to reach its wait. If it starts late, done is still false, so a slow
    // machine cannot make this check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_FALSE(done.load());
    // While it waits, the rebuild must not claim to be drawing.
    EXPECT_FALSE(loop.handshake.drawingNow());
    loop.handshake.release();
    ui.join();
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(view.outline().empty());
    EXPECT_FALSE(loop.handshake.drawingNow());
}

TEST_F(Waveform, ALoaderReplacingTheLoopNeverFreesSamplesUnderARebuild) {
    ASSERT_TRUE(loop.load(loop.path));
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        // The short file comes first and the two alternate, so each load replaces samples of
        // another length while this thread may be reading them.
        for (int i = 0; i < 20; ++i) loop.load(i % 2 ? loop.path : loop.short16);
        stop.store(true);
    });
    int rebuilds = 0;
    // At least five rebuilds run even if the loader finishes before this loop gets going.
    while (!stop.load() || rebuilds < 5) {
        // The repeats go 1, 2, 3 and round again, so successive updates have a different picture
        // to build.
        view.input(CWaveformView::kRepeats, float(1 + rebuilds % 3));
        view.update();
        ++rebuilds;
    }
    loader.join();
    EXPECT_FALSE(loop.handshake.drawingNow());
    EXPECT_FALSE(view.outline().empty());
}

TEST_F(EditorDisplays, TheCurrentSlotsDisplayShowsGridBackgroundAndTheLitOutline) {
    ASSERT_TRUE(loadDemoLoop());
    // The fade takes some fifteen ticks and has to be over before the colours are read below.
    h.run(4000);
    CWaveformWindow* w = displays().waveform(h.engine().loops.bank.currentIndex());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible());
    EXPECT_EQ(w->rect(), CRect::sized(374, 57, 384, 135));
    // Each of the ten slots has its own display; just the current slot's may be visible.
    for (int n = 0; n < 10; ++n) {
        const bool current = n == h.engine().loops.bank.currentIndex();
        EXPECT_EQ(displays().waveform(n)->visible(), current) << n;
    }
    ASSERT_FALSE(w->waveRegion().empty());
    // Column 48 is the first grid line, column 1 lies between lines. Row 0 is the top edge of the
    // display.
    EXPECT_EQ(at(*w, 48, 0), CWaveformWindow::kGridColour);
    EXPECT_EQ(at(*w, 1, 0), CWaveformWindow::kBackgroundColour);
    // The middle row lies inside the outline, faded up to its lit colour.
    const std::uint32_t lit = w->model().fillColour();
    EXPECT_GE(lit, CWaveformView::kLitColour);
    EXPECT_EQ(at(*w, 10, 67), lit);
    // The grid line keeps its colour where it crosses the waveform.
    EXPECT_EQ(at(*w, 48, 67), CWaveformWindow::kGridColour);
}

// ---- key strip ----

TEST(KeyStripRegions, KeysAreRowsUpFromTheBottomWithWhiteKeysReachingBesideTheBlackOnes) {
    CKeyStrip model;
    model.initialise(342, 225, 135, 48, 7);
    CKeyStripView v(model, CPanelPainter{});
    v.buildKeys(48, 7, 135);
    // 135 rows hold 19 whole keys of 7 rows. Two more allow for a partly visible key at the top
    // and the row below the window.
    EXPECT_EQ(v.keyCount(), 135 / 7 + 2);
    EXPECT_EQ(v.keyCount(), model.keyCount());
    struct Case {
        int note;
        CRegion region;
        bool black;
    };
    // Key k starts at row 135 - 7k + 1 and ends before row 135 - 7(k - 1), cut to the frame's
    // inside. For 49, k is 2: rows 122 to 127. A white key below a black one adds the columns from
    // 13 on in the black key's rows; 52 and 59 have no black key above and stay plain rectangles.
    const Case cases[] = {
        {47, CRegion(), false}, // the row below the window
        {48, CRegion(CRect{1, 129, 19, 134}).unite(CRect{13, 122, 19, 128}), false},
        {49, CRegion(CRect{1, 122, 12, 128}), true},
        {50, CRegion(CRect{1, 115, 19, 121}).unite(CRect{13, 108, 19, 114}), false},
        {52, CRegion(CRect{1, 101, 19, 107}), false},
        {53, CRegion(CRect{1, 94, 19, 100}).unite(CRect{13, 87, 19, 93}), false},
        {59, CRegion(CRect{1, 52, 19, 58}), false},
        {68, CRegion(), true}, // wholly above
    };
    for (const Case& c : cases) {
        // Index 0 is the row below the window, so the lowest note has index 1.
        const int k = c.note - 48 + 1;
        EXPECT_EQ(describe(v.keyRegion(k)), describe(c.region)) << c.note;
        EXPECT_EQ(v.blackKey(k), c.black) << c.note;
    }
    // Keys and gap tile the inside of the frame without overlapping.
    CRegion all = v.gapRegion();
    // The union shows that nothing is left out, and the sum of areas that nothing is covered
    // twice: an overlap would make the sum larger than the union.
    long long area = v.gapRegion().area();
    for (int k = 0; k <= v.keyCount(); ++k) {
        all.unite(v.keyRegion(k));
        area += v.keyRegion(k).area();
    }
    EXPECT_EQ(all, CRegion(CRect{1, 1, 19, 134}));
    EXPECT_EQ(area, all.area());
    // The one-pixel gap column beside a black key, the line between two rows.
    EXPECT_TRUE(v.gapRegion().contains(12, 125));
    EXPECT_TRUE(v.gapRegion().contains(5, 128));
}

TEST(KeyStripRegions, LowestNoteZeroHasNoKeyBelowTheWindow) {
    CKeyStrip model;
    model.initialise(342, 225, 135, 0, 7);
    CKeyStripView v(model, CPanelPainter{});
    v.buildKeys(0, 7, 135);
    // Index 0 would be note -1, which does not exist.
    EXPECT_TRUE(v.keyRegion(0).empty());
    EXPECT_FALSE(v.keyRegion(1).empty());
    // Takes away what was pending, so the counts below come from the note changes alone.
    model.takeInvalidations();
    model.setInputNote(0);
    // Note 0 is a real note and must not be confused with -1, which means that none is set.
    EXPECT_EQ(model.inputNote(), 0);
    EXPECT_GT(model.takeInvalidations(), 0);
    model.clearInputNote();
    EXPECT_EQ(model.inputNote(), -1);
    EXPECT_GT(model.takeInvalidations(), 0);
}

TEST_F(EditorDisplays, TheKeyStripSitsBesideTheGridAndShowsTheInputAndSequenceNotes) {
    CKeyStripView& v = *displays().keyStrip();
    CKeyStrip& keys = h.engine().sequencer.keyStrip();
    // The strip stands 32 pixels left of the grid, is 20 wide and one row taller than the grid's
    // 135.
    ASSERT_EQ(v.rect(), (CRect{374 - 32, 225, 374 - 32 + 20, 225 + 135 + 1}));
    keys.setView(48, 7);
    keys.setSequenceNote(60);
    h.run(60);
    // C (48) at the bottom, white; C# above it black; the frame around.
    EXPECT_EQ(at(v, 5, 131), CKeyStripView::kWhiteKeyColour);
    // Rows 122 to 127 belong to C#. Column 5 is on the black key, 15 on the white key reaching
    // beside it, and 12 in the gap.
    EXPECT_EQ(at(v, 5, 125), CKeyStripView::kBlackKeyColour);
    EXPECT_EQ(at(v, 15, 125), CKeyStripView::kWhiteKeyColour);
    EXPECT_EQ(at(v, 12, 125), rgb(0, 0, 0));
    EXPECT_EQ(at(v, 0, 0), rgb(17, 17, 17));
    EXPECT_EQ(at(v, 19, 134), rgb(102, 102, 102));
    // 60 is k = 13: rows 135 - 91 + 1 .. 135 - 84.
    EXPECT_EQ(at(v, 5, 48), CKeyStripView::kSequenceNoteColour);
    keys.setInputNote(48);
    h.run(60);
    // The input note's colour replaces the white of key 48, and clearing the note brings the white
    // back.
    EXPECT_EQ(at(v, 5, 131), CKeyStripView::kInputNoteColour);
    keys.clearInputNote();
    h.run(60);
    EXPECT_EQ(at(v, 5, 131), CKeyStripView::kWhiteKeyColour);
    // A new view rebuilds the keys: 12 pixel rows per note.
    keys.setView(36, 12);
    h.run(60);
    // With 12 rows a note, 36 takes the rows from 124 down and the black 37 those from 112 to 122,
    // so 130 is white and 115 black.
    EXPECT_EQ(at(v, 5, 130), CKeyStripView::kWhiteKeyColour);
    EXPECT_EQ(at(v, 5, 115), CKeyStripView::kBlackKeyColour);
}

} // namespace
