#pragma once

#include "platform/gui/view.h"

class CControl;
class CPanelPainter;

// The window of one panel control: it only forwards mouse and timer
// messages to its model and paints what the model holds. The model lives
// as long as the engine; the window only while the editor shows the panel.
class CControlView : public vx::gui::CView {
public:
    CControlView(CControl& model, const CPanelPainter& painter) : control(model), panel(painter) {}
    // The model must hear that its window went, whoever deletes the view.
    ~CControlView() override { destroy(); }
    // [ui] A visible child of the surface at the control's panel rectangle.
    bool createOn(vx::gui::CView& surface);
    // [ui] The model was hidden or shown since the window last looked.
    void followHidden();
    CControl& model() { return control; }

    void onDestroy() override;
    // Controls paint everything themselves: erasing would only flicker.
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }

protected:
    // Whether the model wants to be hidden (image buttons and digit displays can be).
    virtual bool modelHidden() const { return false; }
    // The window goes in the middle of a gesture (the host closed the
    // editor during a drag): the model must not stay pressed.
    virtual void abandonGesture() {}
    // The panel under the window, drawn at (0, 0).
    void drawPanelUnder(vx::gui::CDrawContext& dc) const;

    CControl& control;
    const CPanelPainter& panel;
};

// [ui] The window for a control of any kind, not yet created.
CControlView* makeControlView(CControl& model, const CPanelPainter& painter);
