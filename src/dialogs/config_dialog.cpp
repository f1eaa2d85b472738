#include "dialogs/config_dialog.h"

#include "dialogs/about_dialog.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/root_folder.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

using namespace platform::dialog;

namespace {

void* g_hInst;  // the module the dialogs come from; VInfo's copy is cleared on opening

// ---- Lists --------------------------------------------------------------------------------

struct ListItem {
    const char* lpszText;
    int nValue;
};

// A list control and the setting it edits. A direct list selects the item whose index is the
// value and saves -1 when nothing is selected; the others select nFallbackItem for a value
// they do not list and keep the setting when nothing is selected.
struct ListControl {
    int nId;
    const char* lpszKey;
    const ListItem* lpItems;
    int nItemCount;
    int nFallbackItem;  // -1: a direct list
};

constexpr ListItem kDisplayOrderItems[] = {
    {"名前順", 0}, {"名前順(前回の続き)", 1}, {"ランダム", 2}};
constexpr ListItem kFileKindItems[] = {{"BMP(DIB)", 0},      {"JPG", 1},          {"GIF", 2},
                                       {"BMP(DIB)/JPG", 3},  {"BMP(DIB)/GIF", 4}, {"JPG/GIF", 5},
                                       {"全ての画像形式", 6}};
constexpr ListItem kDrawPositionItems[] = {{"中央", 0}, {"ランダム", 1}};
constexpr ListItem kChangeSecondItems[] = {
    {"１秒", 1},    {"２秒", 2},    {"３秒", 3},    {"４秒", 4},    {"５秒", 5},   {"１０秒", 10},
    {"２０秒", 20}, {"３０秒", 30}, {"４０秒", 40}, {"５０秒", 50}, {"６０秒", 60}};
constexpr ListItem kDrawSpeedItems[] = {
    {"低速", 0}, {"やや低速", 1}, {"普通", 2}, {"やや高速", 3}, {"高速", 4}};
constexpr ListItem kPoseSecondItems[] = {{"なし", 0}, {"１秒", 1}, {"２秒", 2},
                                         {"３秒", 3}, {"４秒", 4}, {"５秒", 5}};
constexpr ListItem kMaxSearchItems[] = {
    {"100", 100},   {"200", 200},   {"300", 300},   {"400", 400},          {"500", 500},
    {"600", 600},   {"700", 700},   {"800", 800},   {"900", 900},          {"1000", 1000},
    {"1500", 1500}, {"2000", 2000}, {"2500", 2500}, {"3000", 3000},        {"3500", 3500},
    {"4000", 4000}, {"4500", 4500}, {"5000", 5000}, {"無制限", 2147483647}};
constexpr ListItem kPrintFileNameItems[] = {{"表示しない", 0}, {"左上に表示", 1}};
constexpr ListItem kEffectItems[] = {{"スライド", 0}, {"ワイプ イン(→)", 1}};
constexpr ListItem kSoundMediaItems[] = {
    {"演奏しない", 0}, {"WAVE", 1}, {"WAVE/MID", 2},     {"WAVE/MP3", 3}, {"MID", 4},
    {"MID/MP3", 5},    {"MP3", 6},  {"WAVE/MID/MP3", 7}, {"M3U", 8},      {"音楽CD", 9}};
constexpr ListItem kSoundOrderItems[] = {{"名前順", 0}, {"ランダム", 1}};

template <size_t N>
constexpr ListControl List(int nId, const char* lpszKey, const ListItem (&items)[N],
                           int nFallbackItem) {
    return ListControl{nId, lpszKey, items, static_cast<int>(N), nFallbackItem};
}

// In the order their values are stored on OK.
const ListControl kLists[] = {
    List(IDC_PRINT_FILENAME, "PRINT_FILENAME", kPrintFileNameItems, -1),
    List(IDC_DRAW_SPEED, "DRAW_SPEED", kDrawSpeedItems, 3),
    List(IDC_DRAW_POSITION, "DRAW_POSTION", kDrawPositionItems, -1),
    List(IDC_POSE_SECOND, "POSE_SECOND", kPoseSecondItems, -1),
    List(IDC_DISPLAY_ORDER, "DISPLAY_ORDER", kDisplayOrderItems, -1),
    List(IDC_DISPLAY_FILE_KIND, "DISPLAY_FILE_KIND", kFileKindItems, -1),
    List(IDC_CHANGE_SECOND, "CHANGE_SECOND", kChangeSecondItems, 5),
    List(IDC_MAX_SEARCH_FILE_NUM, "MAX_SEARCH_FILE_NUM", kMaxSearchItems, 1),
    List(IDC_SOUND_MEDIA, "SOUND_MEDIA", kSoundMediaItems, -1),
    List(IDC_SOUND_ORDER, "SOUND_ORDER", kSoundOrderItems, -1),
    List(IDC_EFFECT, "EFFECT", kEffectItems, 0),
};

// The setting of a key, as the settings table knows it.
int& IntSetting(const char* lpszKey) {
    return GetVInfo()->*(FindSystemSetting(lpszKey)->intField);
}
char* TextSetting(const char* lpszKey) {
    return GetVInfo()->*(FindSystemSetting(lpszKey)->textField);
}

int ItemOfValue(const ListControl& list, int nValue) {
    for (int i = 0; i < list.nItemCount; ++i) {
        if (list.lpItems[i].nValue == nValue) return i;
    }
    return list.nFallbackItem;
}

void FillList(HWND hDlg, const ListControl& list) {
    for (int i = 0; i < list.nItemCount; ++i) AddString(hDlg, list.nId, list.lpItems[i].lpszText);
    SetCurSel(hDlg, list.nId, ItemOfValue(list, IntSetting(list.lpszKey)));
}

void StoreList(HWND hDlg, const ListControl& list) {
    int nItem = GetCurSel(hDlg, list.nId);
    if (nItem >= 0 && nItem < list.nItemCount) {
        IntSetting(list.lpszKey) = list.lpItems[nItem].nValue;
    } else if (list.nFallbackItem < 0) {
        IntSetting(list.lpszKey) = -1;  // what a list answers when nothing is selected
    }
}

// ---- Check boxes and edit boxes -------------------------------------------------------------

struct BoundControl {
    int nId;
    const char* lpszKey;
};

const BoundControl kCheckBoxes[] = {
    {IDC_PICTURE_LOWER_FOLDER, "PICTURE_LOWER_FOLDER"},
    {IDC_AFTER_IMAGE, "AFTER_IMAGE"},
    {IDC_SOUND_LOWER_FOLDER, "SOUND_LOWER_FOLDER"},
};

const BoundControl kEditBoxes[] = {
    {IDC_PICTURE_FOLDER, "PICTURE_FOLDER"},
    {IDC_SOUND_FOLDER, "SOUND_FOLDER"},
};

// ---- Pages ----------------------------------------------------------------------------------

struct Page {
    const char* lpszTabText;
    int nControls[16];
    int nControlCount;
};

const Page kPages[] = {
    {"システム",
     {IDC_DRAW_SPEED, IDC_LABEL_DRAW_SPEED, IDC_POSE_SECOND, IDC_LABEL_POSE_SECOND,
      IDC_LABEL_DRAW_POSITION, IDC_DRAW_POSITION, IDC_DISPLAY_ORDER, IDC_LABEL_DISPLAY_ORDER,
      IDC_DISPLAY_FILE_KIND, IDC_LABEL_FILE_KIND, IDC_CHANGE_SECOND, IDC_LABEL_CHANGE_SECOND,
      IDC_MAX_SEARCH_FILE_NUM, IDC_LABEL_MAX_SEARCH, IDC_PRINT_FILENAME, IDC_LABEL_PRINT_FILENAME},
     16},
    {"エフェクト", {IDC_EFFECT, IDC_LABEL_EFFECT, IDC_AFTER_IMAGE}, 3},
    {"画像フォルダ",
     {IDC_PICTURE_BROWSE, IDC_PICTURE_FOLDER, IDC_LABEL_PICTURE, IDC_PICTURE_LOWER_FOLDER},
     4},
    {"音楽フォルダ",
     {IDC_SOUND_BROWSE, IDC_SOUND_FOLDER, IDC_LABEL_SOUND, IDC_SOUND_LOWER_FOLDER, IDC_SOUND_MEDIA,
      IDC_LABEL_MEDIA, IDC_SOUND_ORDER, IDC_LABEL_SOUND_ORDER},
     8},
};
constexpr int kPageCount = 4;

// ---- Texts ----------------------------------------------------------------------------------

constexpr const char* kRootCaption = "下位フォルダの検索確認";
constexpr const char* kPictureRootText =
    "画像フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";
constexpr const char* kSoundRootText =
    "音楽フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";
constexpr const char* kPicturePrompt = "画像ファイルが含まれるフォルダを選択してください";
constexpr const char* kSoundPrompt = "音楽ファイルが含まれるフォルダを選択してください";

// Media that search no music folder: none, and the audio CD.
constexpr int kSoundMediaNone = 0;
constexpr int kSoundMediaCd = 9;

// ---- Handlers -------------------------------------------------------------------------------

void OnInitDialog(HWND hDlg) {
    InitVInfo();
    ReadIniFile();
    for (int nPage = 0; nPage < kPageCount; ++nPage)
        InsertTabItem(hDlg, IDC_TAB, nPage, kPages[nPage].lpszTabText);
    for (const BoundControl& box : kCheckBoxes)
        SetCheck(hDlg, box.nId, IntSetting(box.lpszKey) == 1 ? 1 : 0);
    for (const BoundControl& edit : kEditBoxes)
        SetItemText(hDlg, edit.nId, TextSetting(edit.lpszKey));
    for (const ListControl& list : kLists) FillList(hDlg, list);
    ShowTabPage(hDlg, PAGE_SYSTEM);
}

void StoreControls(HWND hDlg) {
    for (const ListControl& list : kLists) StoreList(hDlg, list);
    for (const BoundControl& box : kCheckBoxes)
        IntSetting(box.lpszKey) = GetCheck(hDlg, box.nId) ? 1 : 0;
    for (const BoundControl& edit : kEditBoxes)
        GetItemText(hDlg, edit.nId, TextSetting(edit.lpszKey), MAX_PATH_BUFFER);
}

// Asks before a search below a root folder; unless the user agrees, turns to the page of the
// folder and answers 0.
int ConfirmRootSearch(HWND hDlg, const char* lpszText, int nPage) {
    int nAnswer = platform::system::MessageBox(hDlg, lpszText, kRootCaption,
                                               platform::system::BoxStyle::OkCancelQuestion);
    if (nAnswer == platform::system::IDOK) return 1;
    SetTabCurSel(hDlg, IDC_TAB, nPage);
    ShowTabPage(hDlg, nPage);
    return 0;
}

void OnOk(HWND hDlg) {
    VINFO* lpVInfo = GetVInfo();
    StoreControls(hDlg);
    if (lpVInfo->bPictureLowerFolder == 1 && IsRootFolder(lpVInfo->szPictureFolder) == 1 &&
        !ConfirmRootSearch(hDlg, kPictureRootText, PAGE_PICTURE_FOLDER)) {
        return;
    }
    if (lpVInfo->bSoundLowerFolder == 1 && lpVInfo->nSoundMedia != kSoundMediaNone &&
        lpVInfo->nSoundMedia != kSoundMediaCd && IsRootFolder(lpVInfo->szSoundFolder) == 1 &&
        !ConfirmRootSearch(hDlg, kSoundRootText, PAGE_SOUND_FOLDER)) {
        return;
    }
    WriteIniFile();
    ReleaseVInfo();
    EndDialog(hDlg, 1);
}

void OnCancel(HWND hDlg) {
    EndDialog(hDlg, 2);
    ReleaseVInfo();
}

void OnBrowsePicture(HWND hDlg) {
    VINFO* lpVInfo = GetVInfo();
    if (!BrowseFolder(hDlg, lpVInfo->szPictureFolder, kPicturePrompt)) return;
    lpVInfo->nPicturePos = -1;  // a newly chosen folder starts from its first picture
    SetItemText(hDlg, IDC_PICTURE_FOLDER, lpVInfo->szPictureFolder);
}

void OnBrowseSound(HWND hDlg) {
    VINFO* lpVInfo = GetVInfo();
    if (!BrowseFolder(hDlg, lpVInfo->szSoundFolder, kSoundPrompt)) return;
    SetItemText(hDlg, IDC_SOUND_FOLDER, lpVInfo->szSoundFolder);
}

void OnCommand(HWND hDlg, int nId) {
    switch (nId) {
        case IDC_OK:
            OnOk(hDlg);
            break;
        case IDC_CANCEL:
            OnCancel(hDlg);
            break;
        case IDC_HELP:
            DialogBoxParam(g_hInst, IDD_ABOUT, hDlg, AboutDialogProc, 0);
            break;
        case IDC_PICTURE_BROWSE:
            OnBrowsePicture(hDlg);
            break;
        case IDC_SOUND_BROWSE:
            OnBrowseSound(hDlg);
            break;
        default:
            break;
    }
}

}  // namespace

void ShowConfigDialog(void* hInstance) {
    g_hInst = hInstance;
    DialogBoxParam(hInstance, IDD_CONFIG, nullptr, ConfigDialogProc, 0);
}

void ShowTabPage(HWND hDlg, int nPage) {
    for (const Page& page : kPages) {
        for (int i = 0; i < page.nControlCount; ++i) ShowItem(hDlg, page.nControls[i], false);
    }
    if (nPage < 0 || nPage >= kPageCount) return;
    const Page& page = kPages[nPage];
    for (int i = 0; i < page.nControlCount; ++i) ShowItem(hDlg, page.nControls[i], true);
}

intptr_t ConfigDialogProc(HWND hDlg, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    switch (uMsg) {
        case WM_INITDIALOG:
            OnInitDialog(hDlg);
            break;
        case WM_NOTIFY: {
            const auto* lpHeader = reinterpret_cast<const NotifyHeader*>(lParam);
            if (lpHeader != nullptr && lpHeader->idFrom == IDC_TAB &&
                lpHeader->code == TCN_SELCHANGE) {
                ShowTabPage(hDlg, GetTabCurSel(hDlg, IDC_TAB));
            }
            break;
        }
        case WM_COMMAND:
            OnCommand(hDlg, LoWord(wParam));
            break;
        default:
            break;
    }
    return 0;  // no message needs an answer; no initial focus is set
}
