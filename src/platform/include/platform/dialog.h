// Modal dialogs made from the layouts in resources/ (one Qt Designer file per template, each
// control's object name "ctl<id>"). Controls are addressed by id; the dialog's events reach the
// dialog procedure as messages, the way a dialog manager delivers them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/messages.h"

namespace platform::dialog {

// Message numbers a dialog procedure receives besides WM_CLOSE and WM_DESTROY.
enum : uint32_t {
    WM_NOTIFY = 0x004E,      // lParam: a NotifyHeader*
    WM_INITDIALOG = 0x0110,  // lParam: the parameter given to DialogBoxParam
    WM_COMMAND = 0x0111,     // wParam: id in the low word, notification code in the high word
};

// Notification codes.
enum : int {
    BN_CLICKED = 0,     // push button or check box clicked (also Enter on the default button)
    STN_CLICKED = 0,    // a label with click notification was clicked
    STN_DBLCLK = 1,     // ... double-clicked (the second press of a double click)
    CBN_SELCHANGE = 1,  // the user chose another combo-box item
    LBN_SELCHANGE = 1,  // the user chose another list-box item
    TCN_SELCHANGE = -551,
};

// Template ids of the dialog layouts the program carries (resources/*.ui).
enum : int { IDD_ABOUT = 102, IDD_CONFIG = 105 };

// Identifiers of the standard buttons; Escape and the close box act as IDCANCEL.
enum : int { IDOK = 1, IDCANCEL = 2 };

struct NotifyHeader {
    Window* hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    int code = 0;
};

constexpr uintptr_t MakeWParam(int low, int high) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}
constexpr int LoWord(uintptr_t value) {
    return static_cast<int>(value & 0xFFFF);
}
constexpr int HiWord(uintptr_t value) {
    return static_cast<int>(static_cast<int16_t>((value >> 16) & 0xFFFF));
}

// Builds the dialog of a template, centred on the screen and modal over `owner` (may be
// nullptr), sends WM_INITDIALOG with `param`, and runs until EndDialog; sends WM_DESTROY before
// the dialog goes. Returns the EndDialog result, or -1 when the template is unknown or no
// display can be reached. The close box sends WM_CLOSE; a procedure that answers it with 0
// gets WM_COMMAND IDCANCEL, as does Escape.
intptr_t DialogBoxParam(void* hInstance, int templateId, Window* owner, WindowProc proc,
                        intptr_t param);

// Ends the dialog with a result once the procedure returns; later calls do nothing.
void EndDialog(Window* hDlg, intptr_t result);

// Sends the Cancel command to every running dialog, the innermost first, as Escape would.
void CancelAll();

// The dialog currently running with a template (the innermost one), or nullptr.
Window* FindDialog(int templateId);

// Shows or hides a control.
void ShowItem(Window* hDlg, int id, bool show);

// Sets the text of a label, edit box, button or check box (UTF-8).
void SetItemText(Window* hDlg, int id, const char* text);
// Copies the control's text into the buffer, cut to nSize - 1 bytes at a character boundary;
// returns the bytes copied.
size_t GetItemText(Window* hDlg, int id, char* buffer, size_t nSize);

// Check boxes: 1 ticked, 0 not.
void SetCheck(Window* hDlg, int id, int checked);
int GetCheck(Window* hDlg, int id);

// Combo and list boxes. Adding appends without sorting and selects nothing; selecting an
// index outside the items (or -1) clears the selection; the selection is -1 when none.
int AddString(Window* hDlg, int id, const char* text);
void SetCurSel(Window* hDlg, int id, int index);
int GetCurSel(Window* hDlg, int id);

// Tab controls: insert an item, read and set the current one (setting sends no notice).
void InsertTabItem(Window* hDlg, int id, int index, const char* text);
int GetTabCurSel(Window* hDlg, int id);
void SetTabCurSel(Window* hDlg, int id, int index);

// System colours.
enum : int { COLOR_BTNFACE = 15 };
gdi::ColorRef GetSysColor(int index);

// Makes a label look like a link: its text drawn in the dialog font with the given underline,
// in the text colour on an opaque background of the given colour.
void SetLinkLook(Window* hDlg, int id, bool underline, gdi::ColorRef textColor,
                 gdi::ColorRef backColor);

}  // namespace platform::dialog
