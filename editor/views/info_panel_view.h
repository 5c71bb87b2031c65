#pragma once

#include "platform/gui/view.h"

#include <string>

class CInfoPanel;

// The info line at the top of the panel; it draws everything while erasing.
class CInfoPanelView : public vx::gui::CView {
public:
    static constexpr vx::gui::CRect kRect{374, 11, 764, 29};

    explicit CInfoPanelView(const CInfoPanel& model) : info(model) {}
    // [ui] Repaints when the line changed since the last look.
    void followText();
    bool onEraseBackground(vx::gui::CDrawContext& dc) override;

private:
    const CInfoPanel& info;
    std::string shown;
};
