#pragma once

// Resource and control numbers of the installer program.
#define IDR_MAINFRAME 128
#define IDB_BANNER 129
#define IDB_FOOTER 130
#define IDR_ARCHIVE 141
#define IDR_VST3_ARCHIVE 142
#define IDD_INSTALLER 102
#define IDC_FOLDER_LIST 1000
#define IDC_INSTALL 1003
#define IDC_VST3 1004
#define IDS_APP_TITLE 57344
