// Inside the Windows dialogs: the dialog font, Japanese wherever it can be.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform::dialog {

// Gives the dialog and its controls a Japanese face of the template font's size when the
// template's own face has no Japanese letters (MS Shell Dlg on a Windows set to another
// language, or under Wine). Returns the font made, for the caller to delete, or nullptr when
// the template's face is kept.
HFONT UseJapaneseFace(HWND dialog);

}  // namespace platform::dialog
