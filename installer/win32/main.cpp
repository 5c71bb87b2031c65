// The installer program: one modal dialog, no command line, no main window.
#include "installer/win32/installer_dialog.h"

#include <commctrl.h>
#include <objbase.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The folder picker needs COM on this thread.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        CInstallerDialog dialog(instance);
        dialog.run();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return 0;
}
