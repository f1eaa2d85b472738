// The Windows build's dialogs on the real dialog manager: the settings template opens, and in
// its WM_INITDIALOG the controls answer by id as the Parts expect (lists select nothing until
// told, texts round-trip as UTF-8 and are cut at a character, check boxes and tabs keep what is
// set); a nested about dialog and CancelAll reach both procedures, innermost first; only the
// first EndDialog counts. Run under Wine with an X server by dialog_test.sh; exits 1 on a fault.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog_ids.h"
#include "platform/dialog.h"

using namespace platform::dialog;
using HWND = platform::Window*;

namespace {

int g_failures = 0;
std::vector<std::string> g_events;  // what the procedures received, in order

void Expect(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    g_failures += ok ? 0 : 1;
}

// The same checks for a combo box and a list box.
void CheckList(HWND hDlg, int id) {
    Expect(AddString(hDlg, id, "名前順") == 0 && AddString(hDlg, id, "ランダム") == 1,
           "items are appended at the end");
    Expect(GetCurSel(hDlg, id) == -1, "adding selects nothing");
    SetCurSel(hDlg, id, 1);
    Expect(GetCurSel(hDlg, id) == 1, "an item is selected by index");
    SetCurSel(hDlg, id, 2);
    Expect(GetCurSel(hDlg, id) == -1, "an index past the items clears the selection");
}

void CheckText(HWND hDlg) {
    const char* path = "C:/写真/夕焼け.jpg";
    SetItemText(hDlg, IDC_PICTURE_FOLDER, path);
    char buffer[64];
    Expect(GetItemText(hDlg, IDC_PICTURE_FOLDER, buffer, sizeof buffer) == std::strlen(path) &&
               std::strcmp(buffer, path) == 0,
           "a Japanese path reads back as it was set");
    // "C:/" and the 3 bytes of 写 do not fit in 5 bytes: the cut falls before 写.
    Expect(GetItemText(hDlg, IDC_PICTURE_FOLDER, buffer, 5) == 3 && std::strcmp(buffer, "C:/") == 0,
           "a text too long for the buffer is cut at a character");
}

void CheckSwitchesAndTabs(HWND hDlg) {
    SetCheck(hDlg, IDC_SHARP, 1);
    Expect(GetCheck(hDlg, IDC_SHARP) == 1, "a check box keeps its tick");
    SetCheck(hDlg, IDC_SHARP, 0);
    Expect(GetCheck(hDlg, IDC_SHARP) == 0, "and loses it");
    const char* pages[] = {"システム", "エフェクト", "画像フォルダ", "音楽フォルダ", "画面"};
    for (int i = 0; i < 5; ++i) InsertTabItem(hDlg, IDC_TAB, i, pages[i]);
    SetTabCurSel(hDlg, IDC_TAB, 4);
    Expect(GetTabCurSel(hDlg, IDC_TAB) == 4, "the tab control turns to the page set");
}

intptr_t AboutProc(HWND hDlg, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
    if (message == WM_INITDIALOG) {
        Expect(FindDialog(IDD_ABOUT) == hDlg, "the nested dialog is found by its template");
        CancelAll();
    } else if (message == WM_COMMAND && LoWord(wParam) == IDCANCEL) {
        g_events.push_back("about cancel");
        EndDialog(hDlg, IDCANCEL);
    }
    return 0;
}

intptr_t ConfigProc(HWND hDlg, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_INITDIALOG) {
        Expect(lParam == 42, "WM_INITDIALOG carries the parameter");
        Expect(FindDialog(IDD_CONFIG) == hDlg, "the dialog is found by its template");
        CheckList(hDlg, IDC_DISPLAY_ORDER);
        CheckList(hDlg, IDC_EFFECT);
        CheckText(hDlg);
        CheckSwitchesAndTabs(hDlg);
        Expect(DialogBoxParam(nullptr, IDD_ABOUT, hDlg, AboutProc, 0) == IDCANCEL,
               "the nested dialog ends with its result");
        EndDialog(hDlg, 7);
        EndDialog(hDlg, 9);
    } else if (message == WM_COMMAND && LoWord(wParam) == IDCANCEL) {
        g_events.push_back("config cancel");
    } else if (message == platform::WM_DESTROY) {
        g_events.push_back("config destroy");
    }
    return 0;
}

}  // namespace

int main() {
    Expect(DialogBoxParam(nullptr, 999, nullptr, ConfigProc, 0) == -1,
           "an unknown template answers -1");
    Expect(DialogBoxParam(nullptr, IDD_CONFIG, nullptr, ConfigProc, 42) == 7,
           "the first EndDialog gives the result");
    Expect(g_events == std::vector<std::string>{"about cancel", "config cancel", "config destroy"},
           "CancelAll reaches the inner dialog first, and WM_DESTROY comes last");
    Expect(FindDialog(IDD_CONFIG) == nullptr, "an ended dialog is no longer found");
    return g_failures == 0 ? 0 : 1;
}
