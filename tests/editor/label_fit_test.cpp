// Room for labels that a wider font would cut: what widens, what moves along
// and what stays where the template put it.
#include "editor/label_fit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using vx::editor::FitControl;

// Runs the label fitting over small hand-made dialogs, with no window or font: a control is a
// rectangle, a mark for boxes and the width its text needs. The builders fill these in, and a
// table pairs each layout with the left and right edges expected afterwards and with the result of
// the call. Tops and bottoms must not change, so they are compared with the layout itself.
FitControl box(int l, int t, int r, int b) {
    return {l, t, r, b, true, 0};
}
FitControl label(int l, int t, int r, int b, int needed) {
    return {l, t, r, b, false, needed};
}
// With a needed width of 0 it has no reason to widen and can only be pushed; label() given 0
// builds the same value.
FitControl control(int l, int t, int r, int b) {
    return {l, t, r, b, false, 0};
}

struct Span {
    int left, right;
    bool operator==(const Span&) const = default;
    friend void PrintTo(const Span& s, std::ostream* os) { *os << s.left << ".." << s.right; }
};

struct Case {
    const char* name;
    std::vector<FitControl> layout;
    std::vector<Span> fitted; // left and right of each control afterwards
    // How far the rightmost edge of the whole layout moves: 200 to 204 gives 4, while a box
    // growing from 100 to 111 gives only 1 where another control already ended at 110.
    int wider;
};

// Space left between a widened label and what it pushes. A label at 10 needing 60 ends at 70, so
// the control at 60 goes to 72, and the label at 110 moves by the same 12 to 122.
const int kGap = 2;

TEST(LabelFit, LabelsGetTheirRoomAndTheRestMovesOnlyWhereItMust) {
    const Case cases[] = {
        {"labels that fit (one exactly) change nothing",
         {box(0, 0, 100, 40), label(10, 10, 50, 20, 30), label(55, 10, 95, 20, 40)},
         {{0, 100}, {10, 50}, {55, 95}},
         0},
        {"a label with room beside it only widens",
         {box(0, 0, 100, 40), label(10, 10, 50, 20, 45), control(80, 10, 95, 22)},
         {{0, 100}, {10, 55}, {80, 95}},
         0},
        {"a label overlapping the next control (as a template may) pushes it only when its text reaches it",
         {box(0, 0, 200, 40), label(10, 10, 60, 20, 45), control(50, 10, 90, 22), label(10, 25, 60, 35, 30),
          control(52, 25, 90, 35)},
         {{0, 200}, {10, 60}, {57, 97}, {10, 60}, {52, 90}},
         0},
        {"a label that reaches the next control pushes the rest of its row by the overlap and the gap",
         {box(0, 0, 200, 40), label(10, 10, 50, 20, 60), control(60, 10, 100, 22), label(110, 10, 150, 20, 0),
          control(5, 25, 190, 35)},
         {{0, 200}, {10, 70}, {72, 112}, {122, 162}, {5, 190}},
         0},
        {"the pushed control's column moves with it; the box grows to hold it, the dialog with the box",
         {box(0, 0, 200, 60), label(10, 10, 40, 18, 50), label(50, 10, 150, 18, 0), label(50, 25, 190, 33, 0),
          label(10, 40, 45, 48, 0), control(120, 40, 140, 52)},
         {{0, 204}, {10, 60}, {62, 162}, {62, 202}, {10, 45}, {120, 140}},
         4},
        {"a widened label at a box's edge widens every box that ended there, not the others",
         {box(0, 0, 100, 20), label(10, 5, 99, 15, 100), box(0, 30, 100, 50), label(10, 35, 40, 45, 0),
          box(0, 60, 60, 80), control(70, 65, 110, 75)},
         {{0, 111}, {10, 110}, {0, 111}, {10, 40}, {0, 60}, {70, 110}},
         1},
        {"a row outside every box is pushed alike",
         {box(0, 0, 100, 40), control(40, 100, 60, 110), label(0, 100, 30, 110, 50),
          control(70, 100, 90, 114)},
         {{0, 100}, {52, 72}, {0, 50}, {82, 102}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fitLabels changes the vector in place, so it works on a copy and c.layout stays as the
        // reference for tops and bottoms.
        std::vector<FitControl> controls = c.layout;
        EXPECT_EQ(vx::editor::fitLabels(controls, kGap), c.wider);
        ASSERT_EQ(controls.size(), c.fitted.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_EQ((Span{controls[i].left, controls[i].right}), c.fitted[i]) << "control " << i;
            EXPECT_EQ(controls[i].top, c.layout[i].top);
            EXPECT_EQ(controls[i].bottom, c.layout[i].bottom);
        }
    }
}

} // namespace
