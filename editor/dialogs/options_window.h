#pragma once

#include "editor/dialogs/dialog_window.h"

#include <map>

class COptionsDialog;
class CCheckBox;
class CRadioButton;
class CListBox;
class CEditField;
class CSlider;

// The options dialog inside the editor: template 3070 laid out in pixels
// (dialog units of 8-point MS Sans Serif), every control driving the
// dialog's model. OK and Cancel end it through the model; "Set as default"
// and Help leave it open.
class COptionsWindow : public CDialogWindow {
public:
    explicit COptionsWindow(COptionsDialog& model);
    ~COptionsWindow() override;

    void build() override;
    void cancel() override;
    void abandon() override;

    // The control made for a template id (nullptr when none).
    CDialogControl* control(int id) const;
    COptionsDialog& dialogModel() const { return model; }

private:
    void makeControl(int id, int kind, const char* text, const vx::gui::CRect& r, unsigned flags);
    void clicked(int id);
    void showChoices();
    void showLists(int selectNot, int selectRandomized);
    void finish(bool accepted);

    COptionsDialog& model;
    std::map<int, CDialogControl*> byId;
    bool finished = false;
};
