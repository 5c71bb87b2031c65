/*
 * Builds a window from the options template and ties its controls to the options model. build
 * makes the controls first, then loads the model's values into them and sets the handlers. Clicks
 * arrive in clicked by template id, while sliders and edit fields call the model directly. After a
 * change that touches several controls, showChoices or showLists reads the model back, so the
 * model stays the one source of what is shown. The finished flag makes sure that the model is told
 * of one end only.
 */
#include "editor/dialogs/options_window.h"

#include "editor/dialogs/check_box.h"
#include "editor/dialogs/edit_field.h"
#include "editor/dialogs/group_box.h"
#include "editor/dialogs/list_box.h"
#include "editor/dialogs/push_button.h"
#include "editor/dialogs/radio_button.h"
#include "editor/dialogs/slider.h"
#include "editor/dialogs/static_text.h"
#include "engine/options_dialog.h"
#include "options/options_template.h"

#include <algorithm>

namespace opt = vx::options;
using vx::gui::CRect;

namespace {

int pxX(int du) {
    return opt::dialogUnitsToPixelsX(du);
}
int pxY(int du) {
    return opt::dialogUnitsToPixelsY(du);
}

// Keeps the model's order, because the row numbers of the list are handed back to the model's move
// methods.
std::vector<CListBox::Item> listItems(const std::vector<COptionsDialog::Item>& items) {
    std::vector<CListBox::Item> out;
    out.reserve(items.size());
    for (const COptionsDialog::Item& i : items) out.push_back({i.name, i.data, CListBox::kNoIcon});
    return out;
}

} // namespace

COptionsWindow::COptionsWindow(COptionsDialog& dialog)
    : CDialogWindow(opt::optionsTemplate().title, pxX(opt::optionsTemplate().width),
                    pxY(opt::optionsTemplate().height)),
      model(dialog) {}

COptionsWindow::~COptionsWindow() {
    // Freed without an end (never shown): the model must not stay open.
    if (!finished) model.ended();
}

// The callers here test the result, mostly through dynamic_cast, which gives nullptr both for a
// missing id and for a control of another kind. A template without some control therefore just
// leaves that option out.
CDialogControl* COptionsWindow::control(int id) const {
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Makes one control from a template entry and files it under its id. If two entries shared an id,
// the later one would take the place of the earlier in byId.
void COptionsWindow::makeControl(int id, int kind, const char* text, const CRect& r, unsigned flags) {
    CDialogControl* c = nullptr;
    switch (opt::ControlKind(kind)) {
    case opt::ControlKind::kGroupBox:
        c = &add<CGroupBox>(r);
        break;
    case opt::ControlKind::kCheckBox:
        c = &add<CCheckBox>(r);
        break;
    case opt::ControlKind::kRadio:
        c = &add<CRadioButton>(r);
        break;
    case opt::ControlKind::kStatic:
        c = &add<CStaticText>(r);
        break;
    case opt::ControlKind::kSlider:
        c = &add<CSlider>(r);
        break;
    case opt::ControlKind::kListBox:
        c = &add<CListBox>(r);
        break;
    case opt::ControlKind::kButton: {
        auto& b = add<CPushButton>(r);
        if (flags & opt::kDefaultButton) {
            b.setDefault(true);
            setDefaultButton(&b);
        }
        // Captures the id rather than the control, so that all buttons share the one switch in
        // clicked.
        b.onClick = [this, id] { clicked(id); };
        c = &b;
        break;
    }
    case opt::ControlKind::kEdit: {
        auto& e = add<CEditField>(r);
        e.setDigitsOnly((flags & opt::kDigitsOnly) != 0);
        c = &e;
        break;
    }
    }
    // A kind with no case above adds neither a control nor an entry in byId.
    if (!c) return;
    c->setText(text ? text : "");
    if (flags & opt::kStartsDisabled) c->setEnabled(false);
    // Check boxes and radio buttons get their handler here through their common base; push buttons
    // got theirs in the switch.
    if (auto* t = dynamic_cast<CToggleControl*>(c)) t->onClick = [this, id] { clicked(id); };
    // Entries without an id stay out of the map, where they would overwrite each other under the
    // same key.
    if (id != opt::kNoId) byId[id] = c;
}

// The controls must all exist before anything below runs, since the rest finds them through
// control().
void COptionsWindow::build() {
    for (const opt::DialogControl& d : opt::optionsTemplate().controls)
        makeControl(d.id, int(d.kind), d.text, CRect::sized(pxX(d.x), pxY(d.y), pxX(d.w), pxY(d.h)), d.flags);

    // setChecked does not run onClick, so loading the model's values does not come back as clicks.
    auto check = [this](int id, bool on) {
        if (auto* c = dynamic_cast<CCheckBox*>(control(id))) c->setChecked(on);
    };
    check(opt::kIdPreview, model.preview);
    check(opt::kIdBypassOnPreview, model.bypassOnPreview);
    // Whether this box can be used depends on the preview option, so clicked repeats this line
    // whenever the preview box changes.
    if (CDialogControl* c = control(opt::kIdBypassOnPreview)) c->setEnabled(model.bypassEnabled());
    check(opt::kIdSyncToHost, model.syncToHost);
    check(opt::kIdAutoStore, model.autoStore);
    check(opt::kIdMorphEnabled, model.morphEnabled);
    showChoices();

    if (auto* s = dynamic_cast<CSlider*>(control(opt::kIdMorphTime))) {
        // The range goes first, because setPosition clamps to the range in force. With the initial
        // 0 to 100, a larger stored value would be cut to 100.
        s->setRange(COptionsDialog::kMinMorphTime, COptionsDialog::kMaxMorphTime);
        s->setPosition(model.morphTime);
        s->onChange = [this](int p) { model.setMorphTime(p); };
    }
    if (auto* s = dynamic_cast<CSlider*>(control(opt::kIdRefreshRate))) {
        s->setRange(COptionsDialog::kMinRefreshRate, COptionsDialog::kMaxRefreshRate);
        s->setPosition(model.refreshRate);
        s->onChange = [this](int p) { model.setRefreshRate(p); };
    }

    auto* notList = dynamic_cast<CListBox*>(control(opt::kIdNotRandomized));
    auto* yesList = dynamic_cast<CListBox*>(control(opt::kIdRandomized));
    // The row that moved is passed on as the row to select in the list it left; -1 for the other
    // list means that no selection is set there.
    if (notList)
        notList->onDoubleClick = [this](int row) {
            model.moveToRandomized(row);
            showLists(row, -1);
        };
    if (yesList)
        yesList->onDoubleClick = [this](int row) {
            model.moveToNotRandomized(row);
            showLists(-1, row);
        };
    // First fill of both lists, with nothing selected by this call.
    showLists(-1, -1);

    // The fields show the editor's size now; every edit resizes it.
    if (auto* e = dynamic_cast<CEditField*>(control(opt::kIdWidth))) {
        // The value goes in before the handler is set, so filling the field cannot reach the model
        // as an edit and resize the editor.
        e->setValue(model.widthText);
        e->onChange = [this](const std::string& t) { model.setWidthText(t); };
    }
    if (auto* e = dynamic_cast<CEditField*>(control(opt::kIdHeight))) {
        e->setValue(model.heightText);
        e->onChange = [this](const std::string& t) { model.setHeightText(t); };
    }
    if (auto* e = dynamic_cast<CEditField*>(control(opt::kIdZoom))) {
        e->setValue(model.zoomText);
        e->onChange = [this](const std::string& t) { model.setZoomText(t); };
    }
}

// A radio button only ticks itself, so both groups are set here from the model. With playback at
// 1, for example, kIdPlaybackAlways is ticked and the other two are cleared.
void COptionsWindow::showChoices() {
    const auto radio = [this](int id, bool on) {
        if (auto* r = dynamic_cast<CRadioButton*>(control(id))) r->setChecked(on);
    };
    radio(opt::kIdCompleteOverwrite, model.overwrite);
    radio(opt::kIdOverwriteWhileDown, !model.overwrite);
    radio(opt::kIdPlaybackNotesDown, model.playback == 0);
    radio(opt::kIdPlaybackAlways, model.playback == 1);
    radio(opt::kIdPlaybackSustain, model.playback == 2);
}

// Refills both lists from the model after a move. The arguments are rows to select, and a negative
// one skips the selection.
void COptionsWindow::showLists(int selectNot, int selectRandomized) {
    auto fill = [](CListBox* list, const std::vector<COptionsDialog::Item>& items, int select) {
        if (!list) return;
        // Read before setItems replaces the rows, so the old scroll can be put back afterwards.
        const int top = list->topRow();
        list->setItems(listItems(items));
        // Where the user was: the same scroll, and the row after the one that went.
        list->setTopRow(top);
        // When row 1 leaves, row 1 is now the one that followed it. When the last of 5 rows
        // leaves, min(4, 3) picks the new last row, and an emptied list gives -1.
        if (select >= 0) list->setSelection(std::min(select, list->count() - 1));
    };
    fill(dynamic_cast<CListBox*>(control(opt::kIdNotRandomized)), model.notRandomized(), selectNot);
    fill(dynamic_cast<CListBox*>(control(opt::kIdRandomized)), model.randomized(), selectRandomized);
}

// Handles every push button, check box and radio button by id. A toggle changes its own state
// before it calls onClick, so checked(id) reads the new state here.
void COptionsWindow::clicked(int id) {
    const auto checked = [this](int i) {
        auto* c = dynamic_cast<CCheckBox*>(control(i));
        return c && c->checked();
    };
    switch (id) {
    case opt::kIdPreview:
        model.setPreview(checked(id));
        if (CDialogControl* c = control(opt::kIdBypassOnPreview)) c->setEnabled(model.bypassEnabled());
        break;
    case opt::kIdBypassOnPreview:
        model.bypassOnPreview = checked(id);
        break;
    case opt::kIdCompleteOverwrite:
    case opt::kIdOverwriteWhileDown:
        // Either button of the pair sets the one flag, and showChoices then clears the button that
        // was not clicked.
        model.setOverwrite(id == opt::kIdCompleteOverwrite);
        showChoices();
        break;
    case opt::kIdPlaybackNotesDown:
    case opt::kIdPlaybackAlways:
    case opt::kIdPlaybackSustain:
        // Needs the three playback ids to be consecutive in this order: kIdPlaybackSustain gives
        // 2, the value showChoices compares with.
        model.setPlayback(id - opt::kIdPlaybackNotesDown);
        showChoices();
        break;
    case opt::kIdSyncToHost:
        model.syncToHost = checked(id);
        break;
    case opt::kIdAutoStore:
        model.autoStore = checked(id);
        break;
    case opt::kIdMorphEnabled:
        model.morphEnabled = checked(id);
        break;
    case opt::kIdToNotRandomized: {
        auto* list = dynamic_cast<CListBox*>(control(opt::kIdRandomized));
        // The row is counted in the list the item leaves, here the randomized one. Without that
        // list it is -1, and showLists then sets no selection.
        const int row = list ? list->selection() : -1;
        model.moveToNotRandomized(row);
        showLists(-1, row);
        break;
    }
    case opt::kIdToRandomized: {
        auto* list = dynamic_cast<CListBox*>(control(opt::kIdNotRandomized));
        const int row = list ? list->selection() : -1;
        model.moveToRandomized(row);
        showLists(row, -1);
        break;
    }
    case opt::kIdSetAsDefault:
        model.setAsDefault();
        break;
    case opt::kIdHelp:
        model.help();
        break;
    case opt::kIdOk:
        finish(true);
        break;
    case opt::kIdCancel:
        finish(false);
        break;
    default:
        break;
    }
}

// The flag is set before dismiss, so a call that comes back here while closing does nothing. The
// model is told after dismiss, which relies on this window still existing when dismiss returns.
void COptionsWindow::finish(bool accepted) {
    if (finished) return;
    finished = true;
    dismiss();
    if (accepted)
        model.ok();
    else
        model.cancel();
}

void COptionsWindow::cancel() {
    finish(false);
}

// Ends the window without an answer: the model gets ended instead of ok or cancel, and the flag
// keeps the destructor from reporting it a second time.
void COptionsWindow::abandon() {
    if (finished) return;
    finished = true;
    dismiss();
    model.ended();
}
