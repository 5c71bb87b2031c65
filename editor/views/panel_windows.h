#pragma once

#include "editor/views/control_view.h"
#include "editor/views/display_windows.h"
#include "editor/views/editing_windows.h"
#include "editor/views/info_panel_view.h"
#include "editor/views/panel_painter.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CEngine;
class CControl;

// The windows of every shown panel control and display of one engine,
// built on the editor surface each time the editor builds its panel.
class CPanelWindows {
public:
    // [ui] Every control of the wiring table that is shown, then the info line.
    void build(vx::gui::CView& surface, CEngine& engine);
    // [ui] Destroys the windows (the control objects keep their values).
    void destroy();
    bool built() const { return !views.empty(); }
    // [ui] The window of a control, nullptr when it has none.
    CControlView* viewOf(const CControl& control) const;
    // [ui] Once per editor idle: what changes without the redraw queue.
    void follow();
    const CPanelPainter& painter() const { return panel; }
    const CEditingWindows& editingWindows() const { return editing; }
    std::size_t count() const { return views.size(); }
    CDisplayWindows& displayWindows() { return displays; }
    const CDisplayWindows& displayWindows() const { return displays; }

private:
    CPanelPainter panel;
    std::vector<std::unique_ptr<CControlView>> views;
    std::unordered_map<const CControl*, CControlView*> byControl;
    std::unique_ptr<CInfoPanelView> infoLine;
    CEditingWindows editing;
    CDisplayWindows displays;
};
