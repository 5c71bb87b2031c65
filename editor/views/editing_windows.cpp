/*
 * Owns the mouse-editing windows and passes each idle on to them. The sequencer and the curve get
 * their window root's clock for throttling, while the pattern grid is called without a time.
 */
#include "editor/views/editing_windows.h"

#include "engine/engine.h"
#include "platform/gui/window_root.h"

void CEditingWindows::build(vx::gui::CView& surface, CEngine& engine, const CPanelPainter& painter) {
    destroy();
    // The view is handed the engine's own refresh rate option, so the engine must outlive these
    // windows.
    sequencer = std::make_unique<CSequencerView>(engine.sequencer, engine.displayRefreshRate);
    sequencer->createOn(surface);
    curve = std::make_unique<CCurveView>(engine.modules.postFilterCurve, engine.displayRefreshRate);
    curve->create(&surface, CCurveView::kRect);
    patterns = std::make_unique<CPatternGridView>(engine.patterns, painter);
    patterns->createOn(surface);
}

void CEditingWindows::destroy() {
    sequencer.reset();
    curve.reset();
    patterns.reset();
}

void CEditingWindows::follow() {
    if (sequencer && sequencer->exists()) {
        // Without a root there is no clock, so the window is passed over for this idle.
        if (const vx::gui::CWindowRoot* root = sequencer->root()) sequencer->follow(root->clockMs());
    }
    if (curve && curve->exists()) {
        if (const vx::gui::CWindowRoot* root = curve->root()) curve->follow(root->clockMs());
    }
    if (patterns && patterns->exists()) patterns->follow();
}
