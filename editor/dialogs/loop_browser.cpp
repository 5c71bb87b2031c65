/*
 * Lets the user walk through folders and pick one file, then reports the outcome to the caller
 * once. build() makes the controls and opens the first folder; from then on openFolder() is what
 * changes current, listed and the visible rows, which must stay in step because a list row is used
 * as an index into listed. Double click, OK and Enter meet in activate(), which opens a folder or
 * ends with the file. Picking a file, cancelling and destruction all end in finish().
 */
#include "editor/dialogs/loop_browser.h"

#include "editor/dialogs/dialog_style.h"
#include "editor/dialogs/list_box.h"
#include "editor/dialogs/push_button.h"
#include "editor/dialogs/static_text.h"

#include <filesystem>

using vx::gui::CRect;

namespace {

// A static line in a well, as the path and the filter are shown.
class CWellText : public CStaticText {
public:
    void onPaint(vx::gui::CDrawContext& dc) override {
        using namespace dialog_style;
        const CRect r = clientRect();
        dc.fill(r, kWell);
        outline(dc, r, kWellEdge);
        centredText(dc, text(), {r.left + 5, r.top, r.right - 4, r.bottom}, kText, false);
    }
};

constexpr int kMargin = 12;
constexpr int kLabelWidth = 76;
constexpr int kRowHeight = 22;

} // namespace

CLoopBrowser::CLoopBrowser(vx::sys::FileDialogRequest r, CDialogHost::FileDialogDone d)
    : CDialogWindow("Load Loop", kBodyWidth, kBodyHeight), request(std::move(r)), done(std::move(d)) {}

CLoopBrowser::~CLoopBrowser() {
    // Freed without closing (never shown): the caller still hears of it.
    if (!finished) finish({vx::sys::FileDialogResult::kCancelled, {}, {}});
}

std::string CLoopBrowser::patterns() const {
    // Only the first filter is used; with none, the empty pattern lets every file through.
    return request.filters.empty() ? std::string() : request.filters.front().second;
}

// Falls back from the requested folder to the home folder and then to the working directory. An
// empty path is no folder, so a request without one goes straight to home.
std::string CLoopBrowser::startFolder() const {
    if (CFolderContents::isFolder(request.initialFolder))
        return CFolderContents::normal(request.initialFolder);
    const std::string home = CFolderContents::home();
    if (CFolderContents::isFolder(home)) return home;
    return CFolderContents::normal(".");
}

void CLoopBrowser::build() {
    const int w = kBodyWidth;
    const int fieldLeft = kMargin + kLabelWidth;
    add<CStaticText>(CRect::sized(kMargin, kMargin + 4, kLabelWidth, 14)).setText("Look in:");
    pathLine = &add(CRect::sized(fieldLeft, kMargin, w - fieldLeft - kMargin - 52, kRowHeight),
                    std::make_unique<CWellText>());
    auto& upButton = add<CPushButton>(CRect::sized(w - kMargin - 46, kMargin, 46, kRowHeight));
    upButton.setText("Up");
    upButton.onClick = [this] { goUp(); };

    const int listTop = kMargin + kRowHeight + 10;
    // Exactly fifteen rows and the list's one-pixel frame: 14 * 15 + 2 = 212.
    const int listHeight = CListBox::kRowHeight * 15 + 2;
    list = &add<CListBox>(CRect::sized(kMargin, listTop, w - 2 * kMargin, listHeight));
    list->onSelectionChange = [this](int row) { selectionChanged(row); };
    list->onDoubleClick = [this](int) { activate(); };
    setInitialFocus(list);

    const int nameTop = listTop + listHeight + 10;
    add<CStaticText>(CRect::sized(kMargin, nameTop + 4, kLabelWidth, 14)).setText("File name:");
    nameLine = &add(CRect::sized(fieldLeft, nameTop, w - fieldLeft - kMargin - 90, kRowHeight),
                    std::make_unique<CWellText>());
    okButton = &add<CPushButton>(CRect::sized(w - kMargin - 80, nameTop, 80, kRowHeight));
    okButton->setText("OK");
    okButton->setDefault(true);
    okButton->onClick = [this] { activate(); };
    setDefaultButton(okButton);

    const int typeTop = nameTop + kRowHeight + 8;
    add<CStaticText>(CRect::sized(kMargin, typeTop + 4, kLabelWidth, 14)).setText("Files of type:");
    auto& type = add(CRect::sized(fieldLeft, typeTop, w - fieldLeft - kMargin - 90, kRowHeight),
                     std::make_unique<CWellText>());
    type.setText(request.filters.empty() ? std::string("All Files (*.*)") : request.filters.front().first);
    auto& cancelButton = add<CPushButton>(CRect::sized(w - kMargin - 80, typeTop, 80, kRowHeight));
    cancelButton.setText("Cancel");
    cancelButton.onClick = [this] { cancel(); };

    // Last, because it fills the list and the path and name lines made above.
    openFolder(startFolder());
}

// An unreadable folder still becomes the current one, with an empty list; goUp() works from the
// path and not from the list, so the user can leave it again.
void CLoopBrowser::openFolder(const std::string& path) {
    current = CFolderContents::normal(path);
    listed = CFolderContents::read(current, patterns());
    std::vector<CListBox::Item> items;
    items.reserve(listed.size());
    // One item for each entry in the same order, which makes row numbers valid for listed.
    for (const CFolderEntry& e : listed)
        items.push_back({e.name, 0, e.folder ? CListBox::kFolderIcon : CListBox::kFileIcon});
    if (list) list->setItems(std::move(items));
    if (pathLine) pathLine->setText(CFolderContents::shown(current));
    if (nameLine) nameLine->setText("");
}

void CLoopBrowser::goUp() {
    const std::string parent = CFolderContents::parentOf(current);
    if (parent.empty()) return;
    // The path has no trailing separator, so its file name is the folder being left: from
    // "/music/loops" this is "loops", looked up again after "/music" has been opened.
    // setSelection() calls no handler, so the name line stays empty.
    const std::u8string leaf =
        std::filesystem::path(std::u8string(current.begin(), current.end())).filename().u8string();
    const std::string from(leaf.begin(), leaf.end());
    openFolder(parent);
    // The folder just left stays under the cursor.
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].folder && listed[i].name == from && list) list->setSelection(int(i));
}

// Runs for choices by the user. A folder clears the name line and is not reported; a file is shown
// by name and reported with its full path.
void CLoopBrowser::selectionChanged(int row) {
    if (row < 0 || row >= int(listed.size())) return;
    const CFolderEntry& e = listed[std::size_t(row)];
    if (nameLine) nameLine->setText(e.folder ? std::string() : e.name);
    if (e.folder) return;
    if (auto f = request.onSelectionChange) f(CFolderContents::join(current, e.name));
}

void CLoopBrowser::activate() {
    const int row = list ? list->selection() : -1;
    if (row < 0 || row >= int(listed.size())) return;
    // A copy, since goUp() and openFolder() replace the entries in listed.
    const CFolderEntry e = listed[std::size_t(row)];
    // Tested before folder, because the ".." entry has both flags set and joining its name would
    // not select the folder just left.
    if (e.parent) {
        goUp();
    } else if (e.folder) {
        openFolder(CFolderContents::join(current, e.name));
    } else {
        finish({vx::sys::FileDialogResult::kOk, CFolderContents::join(current, e.name), e.name});
    }
}

void CLoopBrowser::cancel() {
    finish({vx::sys::FileDialogResult::kCancelled, {}, {}});
}

// The flag is set before anything else runs, so a callback or the destructor that comes here again
// does nothing. The dialog is dismissed first, then onClose runs, then done gets the result.
void CLoopBrowser::finish(const vx::sys::FileDialogResult& result) {
    if (finished) return;
    finished = true;
    dismiss();
    // Copies: the callbacks may show a new dialog, and the layer frees this one later.
    if (auto closed = request.onClose) closed();
    if (auto d = done) d(result);
}

bool CLoopBrowser::onKeyDown(int key, unsigned flags) {
    if (key == vx::gui::kKeyBackspace) {
        goUp();
        return true;
    }
    if (key == vx::gui::kKeyReturn) {
        // Enter on a push button that has the keyboard presses that one, so on Cancel it cancels.
        // Anywhere else it opens the selected entry, or does nothing without a selection.
        CDialogControl* f = focusedControl();
        if (f && f->isPushButton()) {
            f->press();
            return true;
        }
        activate();
        return true;
    }
    return CDialogWindow::onKeyDown(key, flags);
}
