#pragma once

#include "editor/dialogs/dialog_control.h"
#include "platform/gui/view.h"

#include <memory>
#include <string>
#include <vector>

class CDialogLayer;
class CPushButton;

// One of the editor's own dialogs: a title bar with a close box over a body
// of controls, modal over the panel while its layer shows it; in a window
// of its own the system's title bar and close box stand for ours. Tab and
// Shift+Tab move the keyboard through the controls in the order they were
// added, Enter presses the push button that has the keyboard or else the
// default button, Escape and the close box cancel. A left press on the
// dialog's own area (not on a control) and its release move the dialog by
// the distance between the two points. Every call is [ui].
class CDialogWindow : public vx::gui::CView {
public:
    CDialogWindow(std::string title, int bodyWidth, int bodyHeight);
    ~CDialogWindow() override;

    const std::string& title() const { return caption; }
    // Without its own title bar and frame line (the system draws them), the
    // window is the body. Set before the window is made.
    void setOwnTitleBar(bool on) { titled = on; }
    bool ownTitleBar() const { return titled; }
    // The whole window for a body of this size.
    int windowWidth() const { return bodyW + 2 * edge(); }
    int windowHeight() const { return bodyH + top() + edge(); }
    // Body coordinates to window coordinates.
    vx::gui::CRect bodyToWindow(const vx::gui::CRect& r) const { return r.offset(edge(), top()); }
    vx::gui::CRect closeBoxRect() const;

    // Creates a control in the dialog (body coordinates); the dialog owns it.
    template <class Control> Control& add(const vx::gui::CRect& inBody, std::unique_ptr<Control> c) {
        Control& ref = *c;
        place(std::move(c), inBody);
        return ref;
    }
    template <class Control> Control& add(const vx::gui::CRect& inBody) {
        return add(inBody, std::make_unique<Control>());
    }
    void setDefaultButton(CPushButton* b) { defaultButton = b; }
    CPushButton* defaultPushButton() const { return defaultButton; }
    const std::vector<std::unique_ptr<CDialogControl>>& controls() const { return owned; }

    // The keyboard to the initial control, else the first that takes it (or the dialog).
    void focusFirst();
    void setInitialFocus(CDialogControl* c) { initialFocus = c; }
    void focusNext(bool backwards);
    // The control that has the keyboard, if any.
    CDialogControl* focusedControl() const;

    // Makes the controls once the window exists (the layer calls it).
    virtual void build() {}
    // Shown by and closing through its layer.
    void setLayer(CDialogLayer* l) { layer = l; }
    // Takes the dialog off the screen (its layer keeps the object until the
    // next idle, so a handler of its own may call this).
    void dismiss();
    bool dismissed() const { return gone; }
    // Escape or the close box: the dialog ends as cancelled, its callbacks
    // run once.
    virtual void cancel() { dismiss(); }
    // The editor closes with the dialog shown: it ends as cancelled unless
    // it knows better.
    virtual void abandon() { cancel(); }

    void onPaint(vx::gui::CDrawContext& dc) override;
    bool onEraseBackground(vx::gui::CDrawContext&) override { return true; }
    void onLeftDown(vx::gui::CPoint p, unsigned flags) override;
    void onLeftDoubleClick(vx::gui::CPoint p, unsigned flags) override { onLeftDown(p, flags); }
    void onLeftUp(vx::gui::CPoint p, unsigned flags) override;
    void onCaptureLost() override { moving = false; }
    bool onKeyDown(int key, unsigned flags) override;

    static constexpr int kEdge = 1;
    static constexpr int kTop = 1 + 20; // the frame line and the title bar

private:
    void place(std::unique_ptr<CDialogControl> c, const vx::gui::CRect& inBody);
    int edge() const { return titled ? kEdge : 0; }
    int top() const { return titled ? kTop : 0; }

    std::string caption;
    int bodyW;
    int bodyH;
    std::vector<std::unique_ptr<CDialogControl>> owned;
    CPushButton* defaultButton = nullptr;
    CDialogControl* initialFocus = nullptr;
    CDialogLayer* layer = nullptr;
    bool gone = false;
    bool titled = true;
    bool moving = false;
    bool closePressed = false;
    vx::gui::CPoint pressedAt{};
};
