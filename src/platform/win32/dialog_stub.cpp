// Placeholder definitions until the Windows back end of this service is written.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "platform/win32/windows_api.h"

namespace platform::dialog {
// Returns 0 for any dialog, control id and text; the text is never read.
int AddString(Window* hDlg, int id, const char* text) {
    return {};
}
void CancelAll() {}
// Returns 0 without showing anything, so a caller gets 0 as the dialog's result and the given
// procedure is never called.
intptr_t DialogBoxParam(void* hInstance, int templateId, Window* owner, WindowProc proc,
                        intptr_t param) {
    return {};
}
void EndDialog(Window* hDlg, intptr_t result) {}
int GetCheck(Window* hDlg, int id) {
    return {};
}
// Returns 0 whatever the control, as GetTabCurSel below does too.
int GetCurSel(Window* hDlg, int id) {
    return {};
}
// Returns 0 and writes nothing into the buffer, so it keeps whatever it held before the call.
size_t GetItemText(Window* hDlg, int id, char* buffer, size_t nSize) {
    return {};
}
gdi::ColorRef GetSysColor(int index) {
    return {};
}
int GetTabCurSel(Window* hDlg, int id) {
    return {};
}
void InsertTabItem(Window* hDlg, int id, int index, const char* text) {}
void SetCheck(Window* hDlg, int id, int checked) {}
void SetCurSel(Window* hDlg, int id, int index) {}
void SetItemText(Window* hDlg, int id, const char* text) {}
void SetLinkLook(Window* hDlg, int id, bool underline, gdi::ColorRef textColor,
                 gdi::ColorRef backColor) {}
void SetTabCurSel(Window* hDlg, int id, int index) {}
void ShowItem(Window* hDlg, int id, bool show) {}
}  // namespace platform::dialog
