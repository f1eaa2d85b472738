#include "dialogs/about_dialog.h"

#include "core/services.h"
#include "dialogs/dialog_ids.h"
#include "platform/dialog.h"
#include "platform/system.h"

using namespace platform::dialog;

const char kMakerWebPage[] = "https://placeholder.vellora-dx.example.org/";
const char kMakerMailTo[] = "mailto:placeholder@vellora-dx.example.org";

namespace {

constexpr platform::gdi::ColorRef kLinkColor = platform::gdi::Rgb(0, 0, 255);

// Both labels look like links: the dialog font underlined, pure blue on the button face.
void MakeLinkLabels(HWND hDlg) {
    platform::gdi::ColorRef crFace = GetSysColor(COLOR_BTNFACE);
    SetLinkLook(hDlg, IDC_URL_LINK, true, kLinkColor, crFace);
    SetLinkLook(hDlg, IDC_MAIL_LINK, true, kLinkColor, crFace);
}

// A click opens the target; a double click's second press does not open it again. Whether
// the desktop managed to open it is not looked at.
void OnLinkCommand(int nCode, const char* lpszTarget) {
    if (nCode != STN_CLICKED) return;
    platform::system::OpenUrl(lpszTarget);
}

}  // namespace

intptr_t AboutDialogProc(HWND hDlg, uint32_t uMsg, uintptr_t wParam, intptr_t /*lParam*/) {
    switch (uMsg) {
        case WM_INITDIALOG:
            MakeLinkLabels(hDlg);
            return 1;
        case WM_COMMAND:
            switch (LoWord(wParam)) {
                case IDOK:
                case IDCANCEL:
                    EndDialog(hDlg, LoWord(wParam));
                    return 1;
                case IDC_URL_LINK:
                    OnLinkCommand(HiWord(wParam), kMakerWebPage);
                    return 1;
                case IDC_MAIL_LINK:
                    OnLinkCommand(HiWord(wParam), kMakerMailTo);
                    return 1;
                default:
                    return 0;  // what the default procedure answers to a command
            }
        case platform::WM_DESTROY:
            return 1;
        default:
            return 0;
    }
}
