// The about dialog behind the settings dialog's help button.
#pragma once

#include <cstdint>

#include "core/vinfo.h"

// Where the two link labels lead. The project has no web page or mail address of its own
// yet; these reserved example addresses hold the places until it does.
extern const char kMakerWebPage[];
extern const char kMakerMailTo[];

// The about dialog's procedure: link look on opening, a single click on a link label opens
// its target, OK (also Escape and the close box) ends the dialog.
intptr_t AboutDialogProc(HWND hDlg, uint32_t uMsg, uintptr_t wParam, intptr_t lParam);
