/*
 * Makes, finds and tears down the child windows of one engine's panel. The wiring table decides
 * which controls get a view; the info line, editing and display windows come after them. All draw
 * their background through the one painter kept here.
 */
#include "editor/views/panel_windows.h"

#include "editor/panel_layout.h"
#include "engine/engine.h"
#include "engine/wiring_table.h"

void CPanelWindows::build(vx::gui::CView& surface, CEngine& engine) {
    // A rebuild starts from nothing, so no window or cutout is there twice.
    destroy();
    std::size_t count = 0;
    const CWiringRow* rows = wiringRows(count);
    views.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].hidden) continue;
        CControl& control = rows[i].control(engine.controls);
        std::unique_ptr<CControlView> view(makeControlView(control, panel));
        // A control whose view cannot be made or opened is passed over; the rest still get theirs.
        if (!view || !view->createOn(surface)) continue;
        if (const CPanelCutoutPlace* cut = panelCutout(rows[i].cutout)) {
            const CPanelRect r = cut->rect;
            panel.addCutout(*view, cut->bitmapId, vx::gui::CRect::sized(r.x, r.y, r.width, r.height));
        }
        // The map only borrows the view, which keeps its address when the vector takes ownership.
        byControl[&control] = view.get();
        views.push_back(std::move(view));
    }
    infoLine = std::make_unique<CInfoPanelView>(engine.infoPanel);
    infoLine->create(&surface, CInfoPanelView::kRect);
    editing.build(surface, engine, panel);
    displays.build(surface, engine, panel);
}

void CPanelWindows::destroy() {
    // drawPanel asks each cutout's view whether it is visible, so none may outlast its view.
    panel.forgetCutouts();
    // Children first: a control's window says goodbye to its model.
    for (auto& v : views) v->destroy();
    views.clear();
    byControl.clear();
    if (infoLine) infoLine->destroy();
    infoLine.reset();
    editing.destroy();
    displays.destroy();
}

CControlView* CPanelWindows::viewOf(const CControl& control) const {
    const auto it = byControl.find(&control);
    return it == byControl.end() ? nullptr : it->second;
}

void CPanelWindows::follow() {
    if (infoLine) infoLine->followText();
    editing.follow();
    displays.follow();
}
