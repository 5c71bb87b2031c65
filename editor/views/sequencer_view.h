#pragma once

#include "modules/sequencer.h"
#include "platform/gui/view.h"

#include <array>
#include <cstdint>

// The sequencer's grid: one cell per step at its note, the playhead step
// lit, drawn with the mouse. The steps, the view and the playhead live in
// the model, which the audio thread writes; the window only reads them and
// repaints the steps the model marks, at most once per repaint interval.
// A stroke writes every step between two mouse positions, so a fast
// movement leaves no holes.
class CSequencerView : public vx::gui::CView {
public:
    static constexpr vx::gui::CColour kBackground = vx::gui::rgb(0, 16, 41);
    static constexpr vx::gui::CColour kRule = vx::gui::rgb(17, 35, 53);
    static constexpr vx::gui::CColour kBarRule = vx::gui::rgb(26, 64, 106);
    static constexpr vx::gui::CColour kCell = vx::gui::rgb(40, 102, 170);
    static constexpr vx::gui::CColour kPlayheadCell = vx::gui::rgb(108, 162, 211);
    static constexpr int kRepaintMs = 1300;

    // refreshRate is the display refresh rate option, read at every idle.
    CSequencerView(CSequencer& model, const std::int32_t& refreshRate)
        : sequencer(model), rate(refreshRate) {}
    ~CSequencerView() override { destroy(); }
    // [ui] A child of the surface at the model's rectangle.
    bool createOn(vx::gui::CView& surface);
    // [ui] Once per editor idle: the throttled repaint of what changed.
    void follow(std::uint32_t nowMs);

    // [any] The step and note a window point stands for (the note limited
    // to 127, the step not limited).
    struct CCell {
        int step;
        int note;
    };
    static CCell cellAt(vx::gui::CPoint p, int height, int lowestNote, int rowHeight);
    // [any] The points a stroke from one mouse position to the next draws:
    // for every step column strictly between the two (only the grid's
    // columns), its middle at the height of the straight line there,
    // rounded; then `to` itself.
    struct CStroke {
        std::array<vx::gui::CPoint, CSequencer::kSteps + 1> points;
        int count = 0;
    };
    static CStroke stroke(vx::gui::CPoint from, vx::gui::CPoint to);
    // [ui] The wheel scrolls the notes a semitone a notch, as the scroll
    // buttons do (up shows higher notes); the keys beside the grid too.
    static void scrollNotes(CSequencer& model, int notches);

    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onMouseMove(vx::gui::CPoint p, unsigned flags) override;
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override;
    void onCancelMode() override { onCaptureLost(); }
    bool onMouseWheel(vx::gui::CPoint p, int notches, bool horizontal, unsigned flags) override;
    void onDestroy() override;
    bool drawing() const { return isDrawing; }

private:
    // The step under p takes its note when p lies inside area.
    void drawAt(vx::gui::CPoint p, const vx::gui::CRect& area);
    // Every step from the last mouse position up to p, each where the line
    // between them crosses it, then p itself.
    void strokeTo(vx::gui::CPoint p, const vx::gui::CRect& area);
    void stopDrawing();

    CSequencer& sequencer;
    const std::int32_t& rate;
    bool isDrawing = false;
    vx::gui::CPoint lastPoint{};
    std::uint32_t lastRepaint = 0;
};
