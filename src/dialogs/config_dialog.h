// The settings dialog of the configure mode.
#pragma once

#include <cstdint>

#include "core/vinfo.h"

enum : int {
    PAGE_SYSTEM = 0,
    PAGE_EFFECT = 1,
    PAGE_PICTURE_FOLDER = 2,
    PAGE_SOUND_FOLDER = 3,
    PAGE_DISPLAY = 4,
};

// Shows the settings dialog modally; returns when it closes (the INI file written on OK).
void ShowConfigDialog(void* hInstance);

// The settings dialog's procedure; answers 0 to every message.
intptr_t ConfigDialogProc(HWND hDlg, uint32_t uMsg, uintptr_t wParam, intptr_t lParam);

// Hides the controls of all five pages, then shows those of the page (none for a number
// outside 0..4).
void ShowTabPage(HWND hDlg, int nPage);

// The folder chooser opening on the folder in lpszPath (a buffer of MAX_PATH_BUFFER bytes);
// 1 with the chosen folder written there, 0 when cancelled (the buffer untouched).
int BrowseFolder(HWND hWnd, char* lpszPath, const char* lpszPrompt);
