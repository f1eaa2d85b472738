// Small services every part of the show may call.
#pragma once

#include "core/vinfo.h"

// Shows the text in an OK box captioned "Vellora-DX" (over the full-screen show, the display
// is first handed back to the desktop); returns 0.
int ErrorMessageBox(HWND hOwner, const char* lpszText);

// The trace of the show's progress: a line on standard error when VELLORA_DX_TRACE=1, else
// nothing.
void DebugTrace(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));
