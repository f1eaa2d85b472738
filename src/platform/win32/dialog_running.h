// Inside the Windows dialogs: what the dialog manager keeps of a running dialog, which the
// control functions read too.
#pragma once

#include <map>

#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::dialog {

// How SetLinkLook asked a label to be drawn (answered in WM_CTLCOLORSTATIC).
struct LinkLook {
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    COLORREF text = 0;
    COLORREF back = 0;
};

struct RunningDialog {
    int templateId = 0;
    Window* record = nullptr;  // hwnd is the dialog's window from WM_INITDIALOG on
    intptr_t param = 0;
    bool ended = false;
    HFONT font = nullptr;           // the Japanese face chosen for the dialog, when one was
    std::map<int, LinkLook> links;  // by control id
};

// The running dialog behind a dialog's record, or nullptr.
RunningDialog* FindRunning(Window* hDlg);

}  // namespace platform::dialog
