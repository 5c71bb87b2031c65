#pragma once

#include "installer/disk_file_system.h"
#include "installer/installer_logic.h"
#include "installer/win32/win32_registry.h"

#include <windows.h>

#include <string>

// Dialog 102: shows the folder list and the two buttons and hands every
// user action to the installer logic.
class CInstallerDialog : public IInstallerView {
public:
    explicit CInstallerDialog(HINSTANCE instance);

    // [ui] Runs the dialog modally until Quit or the close box.
    void run();

    // [ui]
    int addEntry(const std::string& text) override;
    // [ui]
    void deleteEntry(int index) override;
    // [ui]
    int entryCount() const override;
    // [ui]
    std::string entryText(int index) const override;
    // [ui]
    int selectedEntry() const override;
    // [ui]
    void selectEntry(int index) override;
    // [ui]
    void enableInstall(bool enabled) override;
    // [ui]
    std::optional<std::string> pickFolder() override;
    // [ui]
    void showMessage(const std::string& text) override;
    // [ui]
    void redraw() override;
    // [ui]
    std::optional<std::span<const std::uint8_t>> archive() override;
    // [ui]
    bool vst3Chosen() const override;
    // [ui] Common Files\VST3 of the program's own bitness.
    std::optional<std::string> vst3Folder() const override;
    // [ui]
    std::optional<std::span<const std::uint8_t>> vst3Archive() override;

private:
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM w, LPARAM l);
    INT_PTR handle(UINT message, WPARAM w, LPARAM l);
    std::optional<std::span<const std::uint8_t>> zipResource(int id);
    void onInitDialog();
    void onPaint();

    HINSTANCE instance;
    HWND window = nullptr;
    HWND list = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::wstring title;
    CWin32Registry registry;
    CDiskFileSystem disk;
    CInstallerLogic logic;
};
