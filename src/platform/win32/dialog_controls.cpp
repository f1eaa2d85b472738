// A running dialog's controls by id: the Win32 controls the template made, spoken to with
// their own messages; texts cross as UTF-8 on our side and UTF-16 on Windows'.
#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/text_encoding.h"
#include "platform/win32/dialog_running.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace platform::dialog {
namespace {

// Which of the controls spoken to with their own messages a window class is; every other class is
// Other.
enum class Kind { Other, Combo, List, Tab };

// Null when the dialog is not running, or before WM_INITDIALOG has given its record a window.
HWND ItemOf(Window* hDlg, int id) {
    RunningDialog* dialog = FindRunning(hDlg);
    if (dialog == nullptr || dialog->record->hwnd == nullptr) return nullptr;
    return GetDlgItem(dialog->record->hwnd, id);
}

// The class name is compared without regard to case; a name longer than the 32-character buffer is
// cut and so falls to Other.
Kind KindOf(HWND control) {
    wchar_t name[32] = {};
    GetClassNameW(control, name, static_cast<int>(std::size(name)));
    if (lstrcmpiW(name, WC_COMBOBOXW) == 0) return Kind::Combo;
    if (lstrcmpiW(name, WC_LISTBOXW) == 0) return Kind::List;
    if (lstrcmpiW(name, WC_TABCONTROLW) == 0) return Kind::Tab;
    return Kind::Other;
}

// The control with the id when it is of the kind, or nullptr.
HWND ItemOf(Window* hDlg, int id, Kind kind) {
    HWND control = ItemOf(hDlg, id);
    return control != nullptr && KindOf(control) == kind ? control : nullptr;
}

LRESULT SendTo(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(control, message, wParam, lParam);
}

// Combo and list boxes speak the same language with different message numbers.
struct ListMessages {
    UINT add, count, setSelection, getSelection;
};
constexpr ListMessages kComboMessages{CB_ADDSTRING, CB_GETCOUNT, CB_SETCURSEL, CB_GETCURSEL};
constexpr ListMessages kListMessages{LB_ADDSTRING, LB_GETCOUNT, LB_SETCURSEL, LB_GETCURSEL};

// The list control with the id and its messages, or nullptr.
HWND ListOf(Window* hDlg, int id, const ListMessages*& messages) {
    HWND control = ItemOf(hDlg, id);
    Kind kind = control != nullptr ? KindOf(control) : Kind::Other;
    // The messages are set even when the control is no list (to the list box's), so the caller's
    // pointer is never left null; only the returned handle tells whether the control is a list.
    messages = kind == Kind::Combo ? &kComboMessages : &kListMessages;
    return kind == Kind::Combo || kind == Kind::List ? control : nullptr;
}

// Asks the length first, then reads with room for the terminator; the string is resized to the
// count actually copied, so a text that shrank between the two calls leaves no trailing nulls.
std::string WindowText(HWND control) {
    int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return win32::WideToUtf8(text);
}

}  // namespace

void ShowItem(Window* hDlg, int id, bool show) {
    if (HWND control = ItemOf(hDlg, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void SetItemText(Window* hDlg, int id, const char* text) {
    if (HWND control = ItemOf(hDlg, id))
        SetWindowTextW(control, win32::Utf8ToWide(text != nullptr ? text : "").c_str());
}

// Returns the bytes written, without the terminator; a null or empty buffer writes nothing, and an
// unknown id yields an empty string.
size_t GetItemText(Window* hDlg, int id, char* buffer, size_t nSize) {
    if (buffer == nullptr || nSize == 0) return 0;
    HWND control = ItemOf(hDlg, id);
    std::string value = control != nullptr ? WindowText(control) : std::string();
    // At most nSize - 1 bytes are kept, so the terminator always fits.
    size_t length = text::Utf8CutLength(value, nSize - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return length;
}

// Only 1 checks the box; 0, 2 or any other value clears it.
void SetCheck(Window* hDlg, int id, int checked) {
    if (HWND control = ItemOf(hDlg, id))
        SendTo(control, BM_SETCHECK, checked == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Only BST_CHECKED reads as 1, so a box in any other state reads as 0.
int GetCheck(Window* hDlg, int id) {
    HWND control = ItemOf(hDlg, id);
    return control != nullptr && SendTo(control, BM_GETCHECK) == BST_CHECKED ? 1 : 0;
}

int AddString(Window* hDlg, int id, const char* text) {
    const ListMessages* messages = nullptr;
    HWND control = ListOf(hDlg, id, messages);
    if (control == nullptr) return -1;
    std::wstring item = win32::Utf8ToWide(text != nullptr ? text : "");
    LRESULT index = SendTo(control, messages->add, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // A negative reply (the control's error codes) comes back as -1.
    return index < 0 ? -1 : static_cast<int>(index);
}

void SetCurSel(Window* hDlg, int id, int index) {
    const ListMessages* messages = nullptr;
    HWND control = ListOf(hDlg, id, messages);
    if (control == nullptr) return;
    // An index outside 0 to count - 1 sends -1, which clears the selection: with three items,
    // index 3 clears it.
    bool inside = index >= 0 && index < SendTo(control, messages->count);
    SendTo(control, messages->setSelection, static_cast<WPARAM>(inside ? index : -1));
}

int GetCurSel(Window* hDlg, int id) {
    const ListMessages* messages = nullptr;
    HWND control = ListOf(hDlg, id, messages);
    if (control == nullptr) return -1;
    LRESULT index = SendTo(control, messages->getSelection);
    return index < 0 ? -1 : static_cast<int>(index);
}

void InsertTabItem(Window* hDlg, int id, int index, const char* text) {
    HWND tabs = ItemOf(hDlg, id, Kind::Tab);
    if (tabs == nullptr) return;
    std::wstring label = win32::Utf8ToWide(text != nullptr ? text : "");
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    // The index goes to the tab control unchecked.
    SendTo(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int GetTabCurSel(Window* hDlg, int id) {
    HWND tabs = ItemOf(hDlg, id, Kind::Tab);
    return tabs == nullptr ? -1 : static_cast<int>(SendTo(tabs, TCM_GETCURSEL));
}

void SetTabCurSel(Window* hDlg, int id, int index) {
    if (HWND tabs = ItemOf(hDlg, id, Kind::Tab))
        SendTo(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index));
}

gdi::ColorRef GetSysColor(int index) {
    return static_cast<gdi::ColorRef>(::GetSysColor(index));
}

// Each call replaces the label's font and brush, deleting those an earlier call made for the same
// id; ColourLink paints with them and ReleaseLooks frees them when the dialog ends.
void SetLinkLook(Window* hDlg, int id, bool underline, gdi::ColorRef textColor,
                 gdi::ColorRef backColor) {
    RunningDialog* dialog = FindRunning(hDlg);
    HWND label = ItemOf(hDlg, id);
    if (dialog == nullptr || label == nullptr) return;
    auto dialogFont = reinterpret_cast<HFONT>(SendTo(dialog->record->hwnd, WM_GETFONT));
    LOGFONTW font{};
    // The new font copies the dialog's own font, or the stock GUI font when the dialog reports
    // none, and changes only the underline.
    GetObjectW(dialogFont != nullptr ? dialogFont : GetStockObject(DEFAULT_GUI_FONT), sizeof font,
               &font);
    font.lfUnderline = underline ? TRUE : FALSE;
    LinkLook& look = dialog->links[id];
    if (look.font != nullptr) DeleteObject(look.font);
    if (look.brush != nullptr) DeleteObject(look.brush);
    look = LinkLook{CreateFontIndirectW(&font), CreateSolidBrush(backColor), textColor, backColor};
    // TRUE asks the label to redraw at once with the new font.
    SendTo(label, WM_SETFONT, reinterpret_cast<WPARAM>(look.font), TRUE);
}

}  // namespace platform::dialog
