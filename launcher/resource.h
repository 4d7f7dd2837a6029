#pragma once

// Resource ids of the launcher: its dialog template, pictures and icon.
#define IDB_START_HQ 101
#define IDD_LAUNCHER_DIALOG 102
#define IDB_WEBSITE 102
#define IDR_MAINFRAME 128
#define IDB_START 134
#define IDB_MANUAL 138
#define IDB_CLOSE 139
#define IDC_BROWSER 1000
#define IDC_WEBSITE 1001
#define IDC_MANUAL 1002
#define IDC_START 1004
#define IDC_START_HQ 1005
