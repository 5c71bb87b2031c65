#pragma once

#include "controls/dialog_host.h"
#include "editor/dialogs/dialog_window.h"
#include "editor/dialogs/folder_contents.h"
#include "platform/sys/file_dialog.h"

#include <string>
#include <vector>

class CListBox;
class CStaticText;
class CPushButton;

// The in-editor loop file dialog: the current folder, a list of its
// subfolders and the files of the filter, and OK and Cancel. Every new
// selection of a file is reported (the preview); Enter or a double click
// opens a folder or chooses a file, Backspace goes up. It starts in the
// request's folder, else the user's home. Closing reports onClose, then the
// result.
class CLoopBrowser : public CDialogWindow {
public:
    static constexpr int kBodyWidth = 440;
    static constexpr int kBodyHeight = 330;

    CLoopBrowser(vx::sys::FileDialogRequest request, CDialogHost::FileDialogDone done);
    ~CLoopBrowser() override;

    void build() override;
    void cancel() override;
    bool onKeyDown(int key, unsigned flags) override;

    const std::string& folder() const { return current; }
    const std::vector<CFolderEntry>& entries() const { return listed; }
    // Opens a folder (what Enter on it does).
    void openFolder(const std::string& path);
    void goUp();
    // Enter, a double click or OK on the selection.
    void activate();

private:
    void selectionChanged(int row);
    void finish(const vx::sys::FileDialogResult& result);
    std::string startFolder() const;
    std::string patterns() const;

    vx::sys::FileDialogRequest request;
    CDialogHost::FileDialogDone done;
    std::string current;
    std::vector<CFolderEntry> listed;
    bool finished = false;
    CStaticText* pathLine = nullptr;
    CStaticText* nameLine = nullptr;
    CListBox* list = nullptr;
    CPushButton* okButton = nullptr;
};
