#pragma once

#include "editor/views/curve_view.h"
#include "editor/views/pattern_grid_view.h"
#include "editor/views/sequencer_view.h"

#include <memory>

class CEngine;
class CPanelPainter;

// The three windows that edit a model with the mouse: the sequencer grid,
// the post filter's curve and the pattern grid.
class CEditingWindows {
public:
    // [ui]
    void build(vx::gui::CView& surface, CEngine& engine, const CPanelPainter& painter);
    void destroy();
    // [ui] Once per editor idle: the throttled repaints.
    void follow();

    CSequencerView* sequencerView() const { return sequencer.get(); }
    CCurveView* curveView() const { return curve.get(); }
    CPatternGridView* patternGridView() const { return patterns.get(); }

private:
    std::unique_ptr<CSequencerView> sequencer;
    std::unique_ptr<CCurveView> curve;
    std::unique_ptr<CPatternGridView> patterns;
};
