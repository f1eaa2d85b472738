// The dialog manager on Windows: the real one, over the templates in dialogs.rc, with the
// Win32 dialog procedure translating what the controls report into the messages the Parts'
// procedures take (the numbers are Windows' own, so they pass through).
#include "platform/dialog.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win32/dialog_font.h"
#include "platform/win32/dialog_running.h"
#include "platform/win32/window_record.h"
#include "platform/win32/windows_api.h"

namespace platform::dialog {
namespace {

std::vector<RunningDialog*>& Running() {
    static std::vector<RunningDialog*> running;
    return running;
}

intptr_t Send(RunningDialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return dialog.record->proc(dialog.record, message, wParam, lParam);
}

void SendCancel(RunningDialog& dialog) {
    Send(dialog, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
}

// The controls' notices the procedures are written for: clicks (code 0) and selection changes
// or a label's double click (code 1); focus and edit notices stay with the dialog manager.
bool IsPassedNotice(WPARAM wParam) {
    return HIWORD(wParam) <= 1;
}

INT_PTR ColourLink(RunningDialog& dialog, HDC dc, HWND control) {
    auto look = dialog.links.find(GetDlgCtrlID(control));
    if (look == dialog.links.end()) return FALSE;
    SetTextColor(dc, look->second.text);
    SetBkColor(dc, look->second.back);
    SetBkMode(dc, OPAQUE);
    return reinterpret_cast<INT_PTR>(look->second.brush);
}

INT_PTR OnNotify(RunningDialog& dialog, WPARAM wParam, const NMHDR* header) {
    // Windows' codes are unsigned counts below zero; ours are the same numbers signed.
    int code = header != nullptr ? static_cast<int>(header->code) : 0;
    if (code != static_cast<int>(TCN_SELCHANGE)) return FALSE;
    NotifyHeader notice{dialog.record, header->idFrom, code};
    Send(dialog, WM_NOTIFY, wParam, reinterpret_cast<intptr_t>(&notice));
    return TRUE;
}

INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<RunningDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        dialog->record->hwnd = hwnd;
        dialog->font = UseJapaneseFace(hwnd);
        // Labels and check boxes on a tab control's page take its background.
        if (FindWindowExW(hwnd, nullptr, WC_TABCONTROLW, nullptr) != nullptr)
            EnableThemeDialogTexture(hwnd, ETDT_ENABLETAB);
        Send(*dialog, WM_INITDIALOG, 0, dialog->param);
        return TRUE;  // the first control that takes the keyboard gets the focus
    }
    auto* dialog = reinterpret_cast<RunningDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (!IsPassedNotice(wParam)) return FALSE;
            Send(*dialog, WM_COMMAND, MakeWParam(LOWORD(wParam), HIWORD(wParam)), 0);
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(*dialog, wParam, reinterpret_cast<const NMHDR*>(lParam));
        case WM_CLOSE:
            if (Send(*dialog, WM_CLOSE, 0, 0) == 0 && !dialog->ended) SendCancel(*dialog);
            return TRUE;
        case WM_CTLCOLORSTATIC:
            return ColourLink(*dialog, reinterpret_cast<HDC>(wParam),
                              reinterpret_cast<HWND>(lParam));
        case WM_DESTROY:
            Send(*dialog, WM_DESTROY, 0, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

void ReleaseLooks(RunningDialog& dialog) {
    for (auto& [id, look] : dialog.links) {
        DeleteObject(look.font);
        DeleteObject(look.brush);
    }
    dialog.links.clear();
    if (dialog.font != nullptr) DeleteObject(dialog.font);
    dialog.font = nullptr;
}

// The tab control lives in the common controls, which load their classes on request.
void LoadCommonControls() {
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)loaded;
}

// A preview's or the Control Panel's dialog is owned by the window the record stands for.
HWND OwnerWindow(Window* owner) {
    if (owner == nullptr) return nullptr;
    return owner->hwnd != nullptr ? owner->hwnd : owner->foreignParent;
}

}  // namespace

RunningDialog* FindRunning(Window* hDlg) {
    for (RunningDialog* dialog : Running()) {
        if (dialog->record == hDlg) return dialog;
    }
    return nullptr;
}

intptr_t DialogBoxParam(void* /*hInstance*/, int templateId, Window* owner, WindowProc proc,
                        intptr_t param) {
    // The templates are the program's own resources, whichever module handle a Part passes.
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG) == nullptr) return -1;
    LoadCommonControls();
    auto record = std::make_unique<Window>(proc);
    RunningDialog running;
    running.templateId = templateId;
    running.record = record.get();
    running.param = param;
    Running().push_back(&running);
    INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), OwnerWindow(owner),
                                     Procedure, reinterpret_cast<LPARAM>(&running));
    std::erase(Running(), &running);
    ReleaseLooks(running);
    return result;
}

void EndDialog(Window* hDlg, intptr_t result) {
    RunningDialog* dialog = FindRunning(hDlg);
    if (dialog == nullptr || dialog->ended) return;
    dialog->ended = true;
    ::EndDialog(dialog->record->hwnd, result);
}

void CancelAll() {
    std::vector<RunningDialog*> dialogs(Running().rbegin(), Running().rend());
    for (RunningDialog* dialog : dialogs) {
        if (std::find(Running().begin(), Running().end(), dialog) != Running().end())
            SendCancel(*dialog);
    }
}

Window* FindDialog(int templateId) {
    for (auto it = Running().rbegin(); it != Running().rend(); ++it) {
        if ((*it)->templateId == templateId) return (*it)->record;
    }
    return nullptr;
}

}  // namespace platform::dialog
