// The sequencer grid, the curve and the pattern grid driven through host
// mouse and key events, read back from their models.
#include "editor_harness.h"

#include "editor/views/curve_view.h"
#include "editor/views/key_strip_view.h"
#include "editor/views/sequencer_view.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vxtest::CEditorHarness;

// Every gesture of the editing windows runs at 100, 150 and 200 %: the grid
// cells, curve points and thresholds are panel pixels at every zoom.
class SequencerGrid : public ::testing::TestWithParam<int> {};
class CurveWindow : public ::testing::TestWithParam<int> {};
class PatternGrid : public ::testing::TestWithParam<int> {};

constexpr int kGridX = 374, kGridY = 225, kGridH = 135;
constexpr int kCurveX = 374, kCurveY = 393;
constexpr int kCurveW = 383 - 6, kCurveH = 135 - 6;
constexpr int kPatternsX = 242, kPatternsY = 66;
constexpr std::int32_t kDecay = 2;

const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// Host input, handled at the next idle (at most one event array at a time).
class CInput {
public:
    explicit CInput(CEditorHarness& harness) : h(harness) {}
    CInput& down(int x, int y) { return add(vx::gui::kVxLeftDown, x, y, vx::gui::kLeftButton); }
    CInput& move(int x, int y) { return add(vx::gui::kVxMouseMove, x, y, vx::gui::kLeftButton); }
    CInput& up(int x, int y) { return add(vx::gui::kVxLeftUp, x, y, 0); }
    CInput& click(int x, int y) { return down(x, y).up(x, y); }
    CInput& doubleClick(int x, int y) { return click(x, y).click(x, y); }
    CInput& key(int k) {
        add(vx::gui::kVxKeyDown, 0, 0, 0);
        h.parent.events[h.parent.eventCount - 1].key = k;
        return *this;
    }
    // Handles what was added, then runs the editor for ms.
    // The default wait keeps the next press from making a double click.
    void send(std::uint32_t ms = 600) {
        h.idle(20);
        EXPECT_EQ(h.parent.eventCount, 0);
        h.run(ms);
    }

private:
    CInput& add(std::int32_t type, int x, int y, unsigned flags) {
        if (h.parent.eventCount == vx::gui::VxHeadlessParent::kMaxEvents) h.idle(20);
        // Panel points, in the window's pixels at the zoom.
        h.parent.events[h.parent.eventCount++] = {type, h.zoom.toDevice(x), h.zoom.toDevice(y), flags, 0};
        return *this;
    }
    CEditorHarness& h;
};

// The frame point whose cell is (step, note) in the default view.
std::pair<int, int> gridPoint(int step, int note) {
    return {kGridX + 3 * step + 1, kGridY + kGridH - (note - 48) * 7 - 3};
}

// ---- Sequencer grid ------------------------------------------------------

TEST_P(SequencerGrid, DrawingALineAcrossTheGridWritesEveryStepPassed) {
    CEditorHarness h(GetParam());
    h.openPanel();
    auto noteOf = [](int s) { return 50 + (s * 5) % 17; };
    CInput in(h);
    const auto [x0, y0] = gridPoint(0, noteOf(0));
    in.down(x0, y0);
    // Every step but the 100th, which the mouse jumps over.
    for (int s = 1; s < 128; ++s) {
        if (s == 100) continue;
        const auto [x, y] = gridPoint(s, noteOf(s));
        in.move(x, y);
    }
    const auto [xe, ye] = gridPoint(127, noteOf(127));
    in.up(xe, ye).send();
    CSequencer& seq = h.engine().sequencer;
    // The jumped step takes the note halfway along the line from 99 (52) to 101 (62).
    for (int s = 0; s < 128; ++s) EXPECT_EQ(seq.step(s), s == 100 ? 57 : noteOf(s)) << "step " << s;
    // And the grid shows the line.
    for (int s : {0, 1, 64, 100, 127}) {
        const auto [x, y] = gridPoint(s, seq.step(s));
        EXPECT_EQ(h.pixel(x, y),
                  s == seq.playheadStep() ? CSequencerView::kPlayheadCell : CSequencerView::kCell)
            << "step " << s;
        EXPECT_EQ(h.pixel(x, y - 7), CSequencerView::kBackground) << "step " << s;
    }
}

// One gesture in grid pixels (x from the grid's left, y from its top) and
// the steps it writes: runs of consecutive steps whose note climbs by a
// fixed amount per step. Every other step keeps 60.
struct CStrokeCase {
    const char* what;
    std::vector<std::pair<int, int>> stroke; // down, moves, up
    struct CRun {
        int first, last, note, rise;
    };
    std::vector<CRun> written;
};

// The middle of a cell in the default view, in grid pixels.
std::pair<int, int> cell(int step, int note) {
    return {3 * step + 1, kGridH - (note - 48) * 7 - 3};
}

TEST_P(SequencerGrid, AFastStrokeWritesEveryStepBetweenTwoMousePositionsAlongTheLine) {
    const CStrokeCase cases[] = {
        {"rising to the right in one move", {cell(10, 50), cell(20, 60), cell(20, 60)}, {{10, 20, 50, 1}}},
        {"falling to the left in one move", {cell(40, 64), cell(30, 54), cell(30, 54)}, {{30, 40, 54, 1}}},
        {"level across the whole grid", {cell(0, 55), cell(127, 55), cell(127, 55)}, {{0, 127, 55, 0}}},
        {"down then up again, two moves",
         {cell(60, 64), cell(64, 56), cell(68, 64), cell(68, 64)},
         {{60, 64, 64, -2}, {65, 68, 58, 2}}},
        {"the release point ends the line", {cell(90, 50), cell(93, 56)}, {{90, 93, 50, 2}}},
        {"steep: one move climbs many rows", {cell(5, 48), cell(7, 66), cell(7, 66)}, {{5, 7, 48, 9}}},
        {"out of the right edge", {cell(120, 50), {383 + 30, cell(0, 50).second}}, {{120, 127, 50, 0}}},
        {"out of the left edge", {cell(5, 66), {-30, cell(0, 66).second}}, {{0, 5, 66, 0}}},
        // The line leaves the window at the top after step 26: above it nothing is written.
        {"out over the top", {cell(10, 50), {91, -22}}, {{10, 26, 50, 1}}},
        {"a move within one step only retunes it",
         {cell(50, 50), {150, 20}, cell(50, 62)},
         {{50, 50, 62, 0}}},
    };
    for (const CStrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEditorHarness h(GetParam());
        h.openPanel();
        CInput in(h);
        for (std::size_t i = 0; i < c.stroke.size(); ++i) {
            const int x = kGridX + c.stroke[i].first, y = kGridY + c.stroke[i].second;
            if (i == 0)
                in.down(x, y);
            else if (i + 1 == c.stroke.size())
                in.up(x, y);
            else
                in.move(x, y);
        }
        in.send();
        std::vector<int> want(128, 60);
        for (const auto& r : c.written)
            for (int s = r.first; s <= r.last; ++s) want[std::size_t(s)] = r.note + (s - r.first) * r.rise;
        const CSequencer& seq = h.engine().sequencer;
        for (int s = 0; s < 128; ++s) EXPECT_EQ(seq.step(s), want[std::size_t(s)]) << "step " << s;
    }
}

TEST_P(SequencerGrid, AStrokeFromFarOutsideVisitsOnlyTheGridsColumns) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const struct {
        vx::gui::CPoint from, to;
        int points;
    } cases[] = {
        {{kMin, kMin}, {kMax, kMax}, 129}, // every column, then the end
        {{kMax, 0}, {kMin, 0}, 129},
        {{-5, 10}, {-100000, 10}, 1}, // wholly left of the grid
        {{500, 10}, {kMax, kMin}, 1}, // wholly right of it
        {{-1, 10}, {3, 10}, 2},       // -1 lies left of step 0, which is between
        {{0, 10}, {3, 10}, 1},        // from step 0 itself nothing is
    };
    for (const auto& c : cases) {
        const CSequencerView::CStroke s = CSequencerView::stroke(c.from, c.to);
        EXPECT_EQ(s.count, c.points) << c.from.x << " -> " << c.to.x;
        EXPECT_EQ(s.points[std::size_t(s.count - 1)], c.to);
        for (int i = 0; i + 1 < s.count; ++i) {
            EXPECT_GE(s.points[std::size_t(i)].x, 0);
            EXPECT_LT(s.points[std::size_t(i)].x, 383);
        }
    }
}

TEST_P(SequencerGrid, TheKeysMarkTheDrawnNoteUntilTheButtonIsReleased) {
    CEditorHarness h(GetParam());
    h.openPanel();
    const CKeyStrip& keys = h.engine().sequencer.keyStrip();
    // The C at the bottom of the strip, note 48.
    auto keyColour = [&] { return h.pixel(374 - 32 + 5, kGridY + 131); };
    ASSERT_EQ(keyColour(), CKeyStripView::kWhiteKeyColour);
    CInput in(h);
    const auto [x, y] = gridPoint(30, 48);
    in.down(x, y).move(x + 6, y).send();
    EXPECT_EQ(keys.inputNote(), 48);
    EXPECT_EQ(keyColour(), CKeyStripView::kInputNoteColour);
    in.up(x + 6, y).send();
    EXPECT_EQ(keys.inputNote(), -1);
    EXPECT_EQ(keyColour(), CKeyStripView::kWhiteKeyColour) << "cleared as a played note is";
    EXPECT_EQ(h.engine().sequencer.step(32), 48) << "the drawn steps stay";
}

TEST_P(SequencerGrid, MovingWithoutAPressDrawsNothingAndAPressOnTheEdgeDoesNotDraw) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CInput in(h);
    const auto [x, y] = gridPoint(10, 55);
    in.move(x, y).send();
    // Column 0 and row 0 of the window take no press, only moves.
    in.down(kGridX, kGridY + 60).send();
    EXPECT_EQ(h.engine().sequencer.step(0), 60);
    in.move(x, y).up(x, y).send();
    const CSequencer& seq = h.engine().sequencer;
    EXPECT_EQ(seq.step(0), 60) << "the pressed step";
    EXPECT_EQ(seq.step(10), 55);
    // The steps between follow the line from the press (note 58 there) down to 55.
    for (int s = 1; s < 10; ++s) {
        EXPECT_LE(seq.step(s), 58) << s;
        EXPECT_GE(seq.step(s), seq.step(s + 1)) << s;
    }
    for (int s = 11; s < 128; ++s) EXPECT_EQ(seq.step(s), 60) << s;
}

TEST_P(SequencerGrid, DraggingAboveTheTopWhileCapturedEntersTheTopRowOnly) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CInput in(h);
    const auto [x, y] = gridPoint(5, 60);
    // Outside the window nothing is written; at its top edge the row above
    // the visible range is.
    in.down(x, y).move(x + 3, kGridY - 20).move(x + 6, kGridY).up(x + 6, kGridY - 20).send();
    const CSequencer& seq = h.engine().sequencer;
    EXPECT_EQ(seq.step(5), 60);
    EXPECT_EQ(seq.step(6), 60);
    EXPECT_EQ(seq.step(7), 48 + kGridH / 7);
}

TEST_P(SequencerGrid, ZoomAndScrollButtonsChangeTheRows) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CEngine& e = h.engine();
    CInput in(h);
    // A rule line lies every row height above the bottom edge.
    auto ruled = [&](int rowHeight) {
        return h.pixel(kGridX, kGridY + kGridH - rowHeight) == CSequencerView::kRule;
    };
    EXPECT_TRUE(ruled(7));
    EXPECT_FALSE(ruled(8));
    const CControl& zoomUp = e.controls.zoomUpButton;
    in.click(zoomUp.x() + 3, zoomUp.y() + 3).send();
    EXPECT_EQ(e.sequencer.rowHeight(), 8);
    EXPECT_TRUE(ruled(8));
    EXPECT_FALSE(ruled(7));
    // Note 60 sits in row 12 of 8 pixels now.
    EXPECT_EQ(h.pixel(kGridX, kGridY + kGridH - 12 * 8 - 4), CSequencerView::kPlayheadCell);

    const CControl& scrollUp = e.controls.scrollUpButton;
    in.click(scrollUp.x() + 3, scrollUp.y() + 3).send();
    EXPECT_EQ(e.sequencer.lowestNote(), 49);
    EXPECT_EQ(h.pixel(kGridX + 4, kGridY + kGridH - 11 * 8 - 4), CSequencerView::kCell);
    EXPECT_EQ(h.pixel(kGridX + 4, kGridY + kGridH - 12 * 8 - 4), CSequencerView::kBackground);

    const CControl& zoomDown = e.controls.zoomDownButton;
    for (int i = 0; i < 8; ++i) in.click(zoomDown.x() + 3, zoomDown.y() + 3).send(20);
    h.run(200);
    EXPECT_EQ(e.sequencer.rowHeight(), 2);
    EXPECT_TRUE(ruled(2));
    // Drawing follows the view: at row height 2, y 100 from the top is note 49 + 17.
    in.click(kGridX + 31, kGridY + 100).send();
    EXPECT_EQ(e.sequencer.step(10), 49 + (kGridH - 100) / 2);
}

TEST_P(SequencerGrid, ThePlayheadStepIsLitAndMovesWithItsRepaint) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CSequencer& seq = h.engine().sequencer;
    const auto [x0, y0] = gridPoint(0, 60);
    const auto [x40, y40] = gridPoint(40, 60);
    EXPECT_EQ(h.pixel(x0, y0), CSequencerView::kPlayheadCell);
    seq.showPlayhead(40.5f / 128.0f);
    h.run(200);
    EXPECT_EQ(h.pixel(x0, y0), CSequencerView::kCell);
    EXPECT_EQ(h.pixel(x40, y40), CSequencerView::kPlayheadCell);
}

TEST_P(SequencerGrid, StepsWrittenElsewhereShowAtTheNextRepaintInterval) {
    CEditorHarness h(GetParam());
    h.engine().displayRefreshRate = 15;
    h.openPanel();
    h.idle(1000);
    CSequencer& seq = h.engine().sequencer;
    const auto [x, y] = gridPoint(70, 66);
    ASSERT_EQ(h.pixel(x, y), CSequencerView::kBackground);
    // As a note played in over MIDI writes it; 1300 / 15 ms pass between repaints.
    seq.setStep(70, 66);
    h.idle(40);
    EXPECT_EQ(h.pixel(x, y), CSequencerView::kBackground);
    h.idle(40);
    EXPECT_EQ(h.pixel(x, y), CSequencerView::kBackground);
    h.idle(10);
    EXPECT_EQ(h.pixel(x, y), CSequencerView::kCell);
}

TEST_P(SequencerGrid, ClosingTheEditorWhileDrawingEndsTheGesture) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CSequencer& seq = h.engine().sequencer;
    CInput in(h);
    const auto [x, y] = gridPoint(20, 64);
    in.down(x, y).move(x + 3, y).send();
    EXPECT_EQ(seq.keyStrip().inputNote(), 64);
    h.close();
    EXPECT_EQ(seq.keyStrip().inputNote(), -1);
    EXPECT_EQ(seq.step(20), 64);
    EXPECT_EQ(seq.step(21), 64);
    ASSERT_TRUE(h.open());
    h.run(200);
    // No capture is left over: a move without a press draws nothing.
    in.move(x + 9, y).send();
    EXPECT_EQ(seq.step(23), 60);
    in.click(x + 9, y).send();
    EXPECT_EQ(seq.step(23), 64);
}

// ---- Curve ---------------------------------------------------------------

// The frame point at the centre of a handle.
std::pair<int, int> handleCentre(CPostFilterCurve& curve, int index) {
    const std::vector<CCurvePoint> pts = curve.points();
    const vx::gui::CPoint at =
        CCurveView::handleAt(pts[std::size_t(index)], curve.scale(), curve.offset(), 383, 135);
    return {kCurveX + at.x + 3, kCurveY + at.y + 3};
}

TEST_P(CurveWindow, APointDraggedBelowTheDisplayGivesTheLowestCutoffAndSitsOnTheBottomEdge) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CPostFilterCurve& curve = h.engine().modules.postFilterCurve;
    CInput in(h);
    in.doubleClick(kCurveX + kCurveW / 2, kCurveY + kCurveH / 2).send();
    ASSERT_EQ(curve.pointCount(), 3);
    ASSERT_EQ(curve.selected(), 1);
    const auto [hx, hy] = handleCentre(curve, 1);
    in.down(hx, hy).move(hx, kCurveY + 135 + 30).up(hx, kCurveY + 135 + 30).send();
    ASSERT_EQ(curve.pointCount(), 3);
    const CCurvePoint p = curve.points()[1];
    EXPECT_LT(p.y, 0.0f);
    EXPECT_NEAR(p.x, float(hx - kCurveX) / float(kCurveW), 1e-6f);
    EXPECT_EQ(curve.valueAt(p.x), 0.0f);
    curve.input(CPostFilterCurve::kEvaluate, p.x);
    EXPECT_EQ(curve.get(), 0.0f);
    // Drawn at the bottom edge, still selected.
    const auto [bx, by] = handleCentre(curve, 1);
    EXPECT_EQ(by, kCurveY + kCurveH + 3);
    EXPECT_EQ(h.pixel(bx - 2, by + 1), CCurveView::kLine);
}

TEST_P(CurveWindow, DoubleClickAddsDeleteAndADropFarOutsideRemove) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CPostFilterCurve& curve = h.engine().modules.postFilterCurve;
    CInput in(h);
    in.doubleClick(kCurveX + 100, kCurveY + 30).send();
    ASSERT_EQ(curve.pointCount(), 3);
    EXPECT_NEAR(curve.points()[1].x, 100.0f / float(kCurveW), 1e-6f);
    EXPECT_NEAR(curve.points()[1].y, 1.0f - 30.0f / float(kCurveH), 1e-6f);
    // Selected and drawn at its place.
    const auto [sx, sy] = handleCentre(curve, 1);
    EXPECT_EQ(h.pixel(sx + 1, sy + 1), CCurveView::kLine);
    in.key(vx::gui::kKeyDelete).send();
    EXPECT_EQ(curve.pointCount(), 2);
    // The predecessor (the first point) is selected now; it cannot go.
    in.key(vx::gui::kKeyDelete).send();
    EXPECT_EQ(curve.pointCount(), 2);

    struct Drop {
        int dx, dy;
        bool removed;
    };
    // Relative to the window's corners: more than 50 pixels out removes.
    for (const Drop d : {Drop{-51, 0, true}, Drop{-50, 0, false}, Drop{0, -51, true}, Drop{434, 0, true},
                         Drop{433, 0, false}, Drop{0, 186, true}, Drop{0, 185, false}}) {
        in.doubleClick(kCurveX + 200, kCurveY + 60).send();
        ASSERT_EQ(curve.pointCount(), 3);
        const auto [hx, hy] = handleCentre(curve, 1);
        const int tx = d.dx == 0 ? hx : kCurveX + d.dx, ty = d.dy == 0 ? hy : kCurveY + d.dy;
        in.down(hx, hy).move(tx, ty).up(tx, ty).send();
        EXPECT_EQ(curve.pointCount(), d.removed ? 2 : 3) << d.dx << ", " << d.dy;
        curve.reset();
        ASSERT_EQ(curve.pointCount(), 2);
    }
}

TEST_P(CurveWindow, ChangesFromTheButtonsShowAtMostOncePerRepaintInterval) {
    CEditorHarness h(GetParam());
    h.engine().displayRefreshRate = 15;
    h.openPanel();
    h.idle(1000);
    CPostFilterCurve& curve = h.engine().modules.postFilterCurve;
    auto lineAt = [&](float v) { return h.pixel(kCurveX + 190, kCurveY + int((1.0f - v) * kCurveH) + 3); };
    ASSERT_EQ(lineAt(0.5f), CCurveView::kLine);
    for (int i = 0; i < 10; ++i) curve.input(CPostFilterCurve::kOffsetUp, 1.0f);
    h.idle(20);
    EXPECT_EQ(lineAt(0.6f), CCurveView::kLine);
    EXPECT_NE(lineAt(0.5f), CCurveView::kLine);
    // Within 1100 / 15 ms of that repaint the next change waits.
    for (int i = 0; i < 10; ++i) curve.input(CPostFilterCurve::kOffsetUp, 1.0f);
    h.idle(40);
    EXPECT_EQ(lineAt(0.6f), CCurveView::kLine);
    h.idle(40);
    EXPECT_EQ(lineAt(0.7f), CCurveView::kLine);
}

TEST_P(CurveWindow, ClosingTheEditorWhileDraggingLeavesAWholeCurve) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CPostFilterCurve& curve = h.engine().modules.postFilterCurve;
    CInput in(h);
    in.doubleClick(kCurveX + 100, kCurveY + 30).send();
    in.doubleClick(kCurveX + 250, kCurveY + 90).send();
    ASSERT_EQ(curve.pointCount(), 4);
    const auto [hx, hy] = handleCentre(curve, 1);
    // Past its neighbour and out of the window.
    in.down(hx, hy).move(kCurveX + 300, kCurveY + 200).send();
    h.close();
    const std::vector<CCurvePoint> pts = curve.points();
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts.front().x, 0.0f);
    EXPECT_EQ(pts.back().x, 1.0f);
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end(),
                               [](const CCurvePoint& a, const CCurvePoint& b) { return a.x < b.x; }));
    EXPECT_NEAR(pts[2].x, 300.0f / float(kCurveW), 1e-6f);
    ASSERT_TRUE(h.open());
    h.run(200);
    // The drag ended with the window: moves no longer carry the point.
    in.move(kCurveX + 20, kCurveY + 20).up(kCurveX + 20, kCurveY + 20).send();
    EXPECT_NEAR(curve.points()[2].x, 300.0f / float(kCurveW), 1e-6f);
}

// ---- Pattern grid --------------------------------------------------------

std::pair<int, int> cellPoint(int x, int y) {
    return {kPatternsX + 15 * x + 5, kPatternsY + 15 * y + 5};
}

// Reports of the pattern parameter, still passed on to the host.
struct CReports {
    explicit CReports(CEngine& e) {
        e.patterns.setReporter([this, &e](std::int32_t index, float value) {
            seen.emplace_back(index, value);
            e.reportParameterChange(index, value);
        });
    }
    std::vector<std::pair<std::int32_t, float>> seen;
};

TEST_P(PatternGrid, HoldingACellStoresIntoItAndFlashesTheStoreLamp) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CEngine& e = h.engine();
    e.patterns.setAutoStore(false);
    e.patterns.setMorphEnabled(false);
    CReports reports(e);
    const CLamp& lamp = e.controls.patternStoreLamp;
    CInput in(h);
    const auto [x, y] = cellPoint(2, 1);
    in.down(x, y).send(0);
    EXPECT_EQ(e.patterns.currentPattern(), 7);
    h.run(740);
    EXPECT_FALSE(e.patterns.hasPattern(2, 1, 0));
    EXPECT_FALSE(lamp.isOn());
    h.run(60);
    EXPECT_TRUE(e.patterns.hasPattern(2, 1, 0));
    EXPECT_TRUE(lamp.isOn());
    h.run(460);
    EXPECT_TRUE(lamp.isOn());
    h.run(60);
    EXPECT_FALSE(lamp.isOn());
    // The release after a store recalls nothing and reports nothing.
    in.up(x, y).send();
    EXPECT_TRUE(reports.seen.empty());
    EXPECT_FALSE(e.patterns.pressPending());
}

TEST_P(PatternGrid, AClickRecallsThePatternAndReportsParameter50Once) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CEngine& e = h.engine();
    e.patterns.setAutoStore(false);
    e.patterns.setMorphEnabled(false);
    CReports reports(e);
    const float decayDefault = h.plugin->getParameter(kDecay);
    const auto [x, y] = cellPoint(4, 4);
    CInput in(h);
    // Store the changed decay into pattern 24 by holding, then go back to 0.
    h.plugin->setParameter(kDecay, 0.9f);
    in.down(x, y).send(900);
    in.up(x, y).send();
    const auto [x0, y0] = cellPoint(0, 0);
    in.click(x0, y0).send();
    EXPECT_EQ(h.plugin->getParameter(kDecay), decayDefault);
    reports.seen.clear();
    in.click(x, y).send();
    EXPECT_EQ(e.patterns.currentPattern(), 24);
    EXPECT_NEAR(h.plugin->getParameter(kDecay), 0.9f, 1e-6f);
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0].first, 50);
    EXPECT_EQ(reports.seen[0].second, 1.0f);
    // The gaps between the cells take no press.
    in.click(kPatternsX + 13, kPatternsY + 2).send();
    EXPECT_EQ(e.patterns.currentPattern(), 24);
    EXPECT_EQ(reports.seen.size(), 1u);
}

TEST_P(PatternGrid, AutoStoreSavesThePatternLeftThenRecallsTheClickedOne) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CEngine& e = h.engine();
    e.patterns.setAutoStore(true);
    e.patterns.setMorphEnabled(false);
    CReports reports(e);
    const float decayDefault = h.plugin->getParameter(kDecay);
    h.plugin->setParameter(kDecay, 0.9f);
    CInput in(h);
    const auto [x3, y3] = cellPoint(3, 0);
    in.click(x3, y3).send(100);
    EXPECT_TRUE(e.patterns.hasPattern(0, 0, 0));
    EXPECT_TRUE(e.controls.patternStoreLamp.isOn());
    EXPECT_EQ(e.patterns.currentPattern(), 3);
    EXPECT_EQ(h.plugin->getParameter(kDecay), decayDefault);
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0].second, 3.0f / 24.0f);
    h.run(500);
    EXPECT_FALSE(e.controls.patternStoreLamp.isOn());
    const auto [x0, y0] = cellPoint(0, 0);
    in.click(x0, y0).send();
    EXPECT_NEAR(h.plugin->getParameter(kDecay), 0.9f, 1e-6f);
    // The current cell is the lit one.
    EXPECT_NE(h.area(kPatternsX, kPatternsY, 11, 12), h.area(kPatternsX + 45, kPatternsY, 11, 12));
}

TEST_P(PatternGrid, ClosingTheEditorDuringAPressEndsItAndPutsTheLampOut) {
    CEditorHarness h(GetParam());
    h.openPanel();
    CEngine& e = h.engine();
    e.patterns.setAutoStore(true);
    e.patterns.setMorphEnabled(false);
    CInput in(h);
    const auto [x, y] = cellPoint(1, 2);
    in.down(x, y).send(0);
    EXPECT_TRUE(e.patterns.pressPending());
    EXPECT_TRUE(e.controls.patternStoreLamp.isOn());
    h.close();
    EXPECT_FALSE(e.patterns.pressPending());
    EXPECT_FALSE(e.controls.patternStoreLamp.isOn());
    EXPECT_EQ(e.patterns.currentPattern(), 11);
    EXPECT_TRUE(e.patterns.hasPattern(1, 2, 0));
    ASSERT_TRUE(h.open());
    h.run(1000);
    EXPECT_FALSE(e.controls.patternStoreLamp.isOn());
}

// ---- Randomize button ----------------------------------------------------

TEST(RandomizeButton, AClickRandomizesTheFlaggedItemsOnly) {
    CEditorHarness h;
    h.openPanel();
    CEngine& e = h.engine();
    e.randomizeFlags.fill(false);
    e.randomizeFlags[kDecay] = true;
    e.randomizeFlags[53] = true;
    e.random.seed(7);
    const float glide = h.plugin->getParameter(3);
    const float decay = h.plugin->getParameter(kDecay);
    const CControl& button = e.controls.randomizeButton;
    CInput in(h);
    in.click(button.x() + 4, button.y() + 4).send();
    EXPECT_NE(h.plugin->getParameter(kDecay), decay);
    EXPECT_EQ(h.plugin->getParameter(3), glide);
    EXPECT_GE(e.modules.postFilterCurve.pointCount(), 4);
    // The curve window shows the new curve.
    h.run(200);
    const auto [hx, hy] = handleCentre(e.modules.postFilterCurve, 1);
    EXPECT_EQ(h.pixel(hx, hy), CCurveView::kHandle);
}

// ---- Both threads --------------------------------------------------------

TEST(EditingWindows, TheAudioSideMovesTheModelsWhileTheWindowsAreDrawnAndEdited) {
    CEditorHarness h;
    h.openPanel();
    CEngine& e = h.engine();
    e.patterns.setAutoStore(false);
    std::atomic<bool> stop{false};
    // What the process call does to these models at its control ticks.
    std::thread audio([&] {
        int i = 0;
        while (!stop.load()) {
            const float p = float(i % 128) / 128.0f;
            e.sequencer.input(CSequencer::kPosition, p);
            e.sequencer.showPlayhead(p);
            e.modules.postFilterCurve.input(CPostFilterCurve::kEvaluate, p);
            e.modules.postFilterCurve.morphStep();
            e.patterns.tick();
            if (i % 500 == 0) e.patterns.selectPattern((i / 500) % 25);
            ++i;
        }
    });
    CInput in(h);
    for (int round = 0; round < 20; ++round) {
        const auto [gx, gy] = gridPoint(round * 6, 50 + round % 15);
        in.down(gx, gy).move(gx + 3, gy).up(gx + 3, gy);
        in.doubleClick(kCurveX + 10 + 15 * round, kCurveY + 20 + 4 * round);
        const auto [cx, cy] = cellPoint(round % 5, (round / 5) % 5);
        in.click(cx, cy).send(40);
    }
    stop.store(true);
    audio.join();
    h.run(200);
    // Pattern recalls replaced the drawn notes now and then; what stands is
    // a whole sequence and a whole curve.
    for (int s = 0; s < 128; ++s) {
        EXPECT_GE(e.sequencer.step(s), 0);
        EXPECT_LE(e.sequencer.step(s), 127);
    }
    const std::vector<CCurvePoint> pts = e.modules.postFilterCurve.points();
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front().x, 0.0f);
    EXPECT_EQ(pts.back().x, 1.0f);
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end(),
                               [](const CCurvePoint& a, const CCurvePoint& b) { return a.x < b.x; }));
    EXPECT_FALSE(e.patterns.pressPending());
}

const auto kZoomName = [](const ::testing::TestParamInfo<int>& i) { return "At" + std::to_string(i.param); };
INSTANTIATE_TEST_SUITE_P(Zoom, SequencerGrid, ::testing::Values(100, 150, 200), kZoomName);
INSTANTIATE_TEST_SUITE_P(Zoom, CurveWindow, ::testing::Values(100, 150, 200), kZoomName);
INSTANTIATE_TEST_SUITE_P(Zoom, PatternGrid, ::testing::Values(100, 150, 200), kZoomName);

} // namespace
