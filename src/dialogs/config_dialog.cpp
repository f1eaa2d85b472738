/*
 * Runs the modal settings dialog. On opening it resets VInfo to its defaults, reads the INI file
 * and fills every control from the settings through the tables kLists, kCheckBoxes, kSwitches and
 * kEditBoxes. A tab control switches between five pages; each page is a list of control ids that
 * ShowTabPage shows while hiding the rest. OK copies the controls back through the same tables,
 * asks before any search below a root folder, writes the INI file and its display section, then
 * releases VInfo and ends the dialog. Cancel ends it without writing anything.
 */
#include "dialogs/config_dialog.h"

#include <string>

#include "core/services.h"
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
    // Added to the control in array order, so an item's array index is also its index in the list
    // control.
    const char* lpszText;
    // The setting value the item stands for; StoreList writes it when this item is selected.
    int nValue;
};

// A list control and the setting it edits. A direct list selects the item whose index is the
// value and saves -1 when nothing is selected; the others select nFallbackItem for a value
// they do not list and keep the setting when nothing is selected.
struct ListControl {
    int nId;
    SystemKey key;
    const ListItem* lpItems;
    // Bounds both the value search in ItemOfValue and the selection check in StoreList.
    int nItemCount;
    int nFallbackItem;  // -1: a direct list
};

// Like every list with fallback -1 in kLists, these values equal their item indices (0, 1, 2).
constexpr ListItem kDisplayOrderItems[] = {{"名前順", DISPLAY_ORDER_NAME},
                                           {"名前順(前回の続き)", DISPLAY_ORDER_NAME_CONTINUED},
                                           {"ランダム", DISPLAY_ORDER_RANDOM}};
constexpr ListItem kFileKindItems[] = {{"BMP(DIB)", DISPLAY_FILE_KIND_BMP},
                                       {"JPG", DISPLAY_FILE_KIND_JPG},
                                       {"GIF", DISPLAY_FILE_KIND_GIF},
                                       {"BMP(DIB)/JPG", DISPLAY_FILE_KIND_BMP_JPG},
                                       {"BMP(DIB)/GIF", DISPLAY_FILE_KIND_BMP_GIF},
                                       {"JPG/GIF", DISPLAY_FILE_KIND_JPG_GIF},
                                       {"全ての画像形式", DISPLAY_FILE_KIND_ALL}};
constexpr ListItem kDrawPositionItems[] = {{"中央", 0}, {"ランダム", 1}};
// A stored value not listed here, such as 7, makes FillList select item 5 (10 seconds), so the
// next OK stores 10.
constexpr ListItem kChangeSecondItems[] = {
    {"１秒", 1},    {"２秒", 2},    {"３秒", 3},    {"４秒", 4},    {"５秒", 5},   {"１０秒", 10},
    {"２０秒", 20}, {"３０秒", 30}, {"４０秒", 40}, {"５０秒", 50}, {"６０秒", 60}};
// Fallback 3 in kLists: an unlisted speed shows the item with value 3, and the next OK stores 3.
constexpr ListItem kDrawSpeedItems[] = {
    {"低速", 0}, {"やや低速", 1}, {"普通", 2}, {"やや高速", 3}, {"高速", 4}};
constexpr ListItem kPoseSecondItems[] = {{"なし", 0}, {"１秒", 1}, {"２秒", 2},
                                         {"３秒", 3}, {"４秒", 4}, {"５秒", 5}};
// The last item stores INT_MAX, the largest int. A stored count not listed here falls back to item
// 1, so 250 shows as 200.
constexpr ListItem kMaxSearchItems[] = {
    {"100", 100},   {"200", 200},   {"300", 300},   {"400", 400},          {"500", 500},
    {"600", 600},   {"700", 700},   {"800", 800},   {"900", 900},          {"1000", 1000},
    {"1500", 1500}, {"2000", 2000}, {"2500", 2500}, {"3000", 3000},        {"3500", 3500},
    {"4000", 4000}, {"4500", 4500}, {"5000", 5000}, {"無制限", 2147483647}};
constexpr ListItem kPrintFileNameItems[] = {{"表示しない", 0}, {"左上に表示", 1}};
// Fallback 0 in kLists: an unknown effect shows as EFFECT_PLAIN.
constexpr ListItem kEffectItems[] = {
    {"スライド", EFFECT_PLAIN}, {"ワイプ イン(→)", EFFECT_WIPE}, {"クロスフェード", EFFECT_FADE}};
// Eleven items whose indices match the SoundMedia values 0 to 10.
constexpr ListItem kSoundMediaItems[] = {
    {"演奏しない", SOUND_MEDIA_NONE},
    {"WAVE", SOUND_MEDIA_WAV},
    {"WAVE/MID", SOUND_MEDIA_WAV_MID},
    {"WAVE/MP3", SOUND_MEDIA_WAV_MP3},
    {"MID", SOUND_MEDIA_MID},
    {"MID/MP3", SOUND_MEDIA_MID_MP3},
    {"MP3", SOUND_MEDIA_MP3},
    {"WAVE/MID/MP3", SOUND_MEDIA_WAV_MID_MP3},
    {"M3U", SOUND_MEDIA_M3U},
    {"音楽CD", SOUND_MEDIA_CD},
    {"すべての音楽ファイル (WAVE・MIDI・MP3・OGG・FLAC・Opus)", SOUND_MEDIA_ALL_MUSIC}};
constexpr ListItem kSoundOrderItems[] = {{"名前順", SOUND_ORDER_NAME},
                                         {"ランダム", SOUND_ORDER_RANDOM}};

// Takes the item count from the array's own size N, so no table entry can carry a wrong count.
template <size_t N>
constexpr ListControl List(int nId, SystemKey key, const ListItem (&items)[N], int nFallbackItem) {
    return ListControl{nId, key, items, static_cast<int>(N), nFallbackItem};
}

// In the order their values are stored on OK.
const ListControl kLists[] = {
    List(IDC_PRINT_FILENAME, SYS_PRINT_FILENAME, kPrintFileNameItems, -1),
    List(IDC_DRAW_SPEED, SYS_DRAW_SPEED, kDrawSpeedItems, 3),
    List(IDC_DRAW_POSITION, SYS_DRAW_POSTION, kDrawPositionItems, -1),
    List(IDC_POSE_SECOND, SYS_POSE_SECOND, kPoseSecondItems, -1),
    List(IDC_DISPLAY_ORDER, SYS_DISPLAY_ORDER, kDisplayOrderItems, -1),
    List(IDC_DISPLAY_FILE_KIND, SYS_DISPLAY_FILE_KIND, kFileKindItems, -1),
    List(IDC_CHANGE_SECOND, SYS_CHANGE_SECOND, kChangeSecondItems, 5),
    List(IDC_MAX_SEARCH_FILE_NUM, SYS_MAX_SEARCH_FILE_NUM, kMaxSearchItems, 1),
    List(IDC_SOUND_MEDIA, SYS_SOUND_MEDIA, kSoundMediaItems, -1),
    List(IDC_SOUND_ORDER, SYS_SOUND_ORDER, kSoundOrderItems, -1),
    List(IDC_EFFECT, SYS_EFFECT, kEffectItems, 0),
};

// Returns the first item holding nValue. When no item holds it, returns nFallbackItem, which is -1
// for a direct list.
int ItemOfValue(const ListControl& list, int nValue) {
    for (int i = 0; i < list.nItemCount; ++i) {
        if (list.lpItems[i].nValue == nValue) return i;
    }
    return list.nFallbackItem;
}

// Adds the texts in array order, then selects the item matching the current setting, so the record
// must already hold the INI values.
void FillList(HWND hDlg, const ListControl& list) {
    for (int i = 0; i < list.nItemCount; ++i) AddString(hDlg, list.nId, list.lpItems[i].lpszText);
    SetCurSel(hDlg, list.nId, ItemOfValue(list, IntSetting(list.key)));
}

// A selection outside 0 to nItemCount - 1 counts as none.
void StoreList(HWND hDlg, const ListControl& list) {
    int nItem = GetCurSel(hDlg, list.nId);
    if (nItem >= 0 && nItem < list.nItemCount) {
        IntSetting(list.key) = list.lpItems[nItem].nValue;
    } else if (list.nFallbackItem < 0) {
        IntSetting(list.key) = -1;  // what a list answers when nothing is selected
    }
}

// ---- Check boxes and edit boxes -------------------------------------------------------------

struct BoundControl {
    int nId;
    SystemKey key;
};

// Ticked only when the setting is exactly 1, and OK stores 1 or 0. A stored 2 therefore shows
// unticked and is saved as 0.
const BoundControl kCheckBoxes[] = {
    {IDC_PICTURE_LOWER_FOLDER, SYS_PICTURE_LOWER_FOLDER},
    {IDC_AFTER_IMAGE, SYS_AFTER_IMAGE},
    {IDC_SOUND_LOWER_FOLDER, SYS_SOUND_LOWER_FOLDER},
};

// The display page's switches: ticked for 1; OK writes them to the DISPLAY section.
struct SwitchControl {
    int nId;
    DisplayKey key;
};

// The same 1-only rule applies here, but through DisplaySwitch; OnOk saves these with its separate
// WriteDisplaySettings call.
const SwitchControl kSwitches[] = {
    {IDC_SHARP, DISP_SHARP},           {IDC_WIDE, DISP_WIDE},
    {IDC_MORE_KINDS, DISP_MORE_KINDS}, {IDC_PRINT_DATE, DISP_PRINT_DATE},
    {IDC_BACKGROUND, DISP_BACKGROUND},
};

// Text settings; on OK, GetItemText is given MAX_PATH_BUFFER as the room of each setting's buffer.
const BoundControl kEditBoxes[] = {
    {IDC_PICTURE_FOLDER, SYS_PICTURE_FOLDER},
    {IDC_SOUND_FOLDER, SYS_SOUND_FOLDER},
};

// ---- Pages ----------------------------------------------------------------------------------

struct Page {
    const char* lpszTabText;
    // All sixteen slots are used by the system page, so a page with more controls needs a larger
    // array.
    int nControls[16];
    int nControlCount;
};

// Entries in tab order; their indices are the PAGE_ values of config_dialog.h, which
// ConfirmRootSearch and ShowTabPage use.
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
    {"画面", {IDC_SHARP, IDC_WIDE, IDC_MORE_KINDS, IDC_PRINT_DATE, IDC_BACKGROUND}, 5},
};
// Must equal the number of entries in kPages: tab insertion and the range check in ShowTabPage
// both rely on it.
constexpr int kPageCount = 5;

// ---- Texts ----------------------------------------------------------------------------------

constexpr const char* kRootCaption = "下位フォルダの検索確認";
// Shown under kRootCaption when OnOk finds a search below a root picture folder; the next text is
// for the music folder.
constexpr const char* kPictureRootText =
    "画像フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";
constexpr const char* kSoundRootText =
    "音楽フォルダの設定がルートフォルダで、下位フォルダの検索をチェックしています！！\r\n\r\n"
    "ルートフォルダを下位検索すると、たいへん時間がかかる場合があります。\r\nよろしいですか？";
constexpr const char* kPicturePrompt = "画像ファイルが含まれるフォルダを選択してください";
constexpr const char* kSoundPrompt = "音楽ファイルが含まれるフォルダを選択してください";
// ReportNotSaved appends the INI file's path to this text.
constexpr const char* kNotSavedText = "設定を保存できませんでした。設定ファイル:\n";

// ---- Handlers -------------------------------------------------------------------------------

void OnInitDialog(HWND hDlg) {
    // InitVInfo must come first so that ReadIniFile overwrites its defaults. It also zeroes the
    // record's module handle, which is why g_hInst exists.
    InitVInfo();
    ReadIniFile();
    for (int nPage = 0; nPage < kPageCount; ++nPage)
        InsertTabItem(hDlg, IDC_TAB, nPage, kPages[nPage].lpszTabText);
    for (const BoundControl& box : kCheckBoxes)
        SetCheck(hDlg, box.nId, IntSetting(box.key) == 1 ? 1 : 0);
    for (const SwitchControl& box : kSwitches)
        SetCheck(hDlg, box.nId, DisplaySwitch(box.key) == 1 ? 1 : 0);
    for (const BoundControl& edit : kEditBoxes) SetItemText(hDlg, edit.nId, TextSetting(edit.key));
    for (const ListControl& list : kLists) FillList(hDlg, list);
    // Hides the controls of the other four pages, so only the system page's controls show.
    ShowTabPage(hDlg, PAGE_SYSTEM);
}

// OnOk runs this before any check, so the checks see the values on screen.
void StoreControls(HWND hDlg) {
    for (const ListControl& list : kLists) StoreList(hDlg, list);
    for (const BoundControl& box : kCheckBoxes)
        IntSetting(box.key) = GetCheck(hDlg, box.nId) ? 1 : 0;
    for (const SwitchControl& box : kSwitches)
        DisplaySwitch(box.key) = GetCheck(hDlg, box.nId) ? 1 : 0;
    for (const BoundControl& edit : kEditBoxes)
        GetItemText(hDlg, edit.nId, TextSetting(edit.key), MAX_PATH_BUFFER);
}

// Asks before a search below a root folder; unless the user agrees, turns to the page of the
// folder and answers 0.
int ConfirmRootSearch(HWND hDlg, const char* lpszText, int nPage) {
    // Any answer other than IDOK counts as a no.
    int nAnswer = platform::system::MessageBox(hDlg, lpszText, kRootCaption,
                                               platform::system::BoxStyle::OkCancelQuestion);
    if (nAnswer == platform::system::IDOK) return 1;
    // Turns the tab and its page to the folder in question so the user can change it; the dialog
    // stays open.
    SetTabCurSel(hDlg, IDC_TAB, nPage);
    ShowTabPage(hDlg, nPage);
    return 0;
}

// The user who chose OK learns that nothing was kept; the reason is on standard error.
void ReportNotSaved(HWND hDlg) {
    char szIniFile[MAX_PATH_BUFFER];
    // GetIniFileName is given the buffer's size, MAX_PATH_BUFFER bytes.
    GetIniFileName(szIniFile, sizeof szIniFile);
    ErrorMessageBox(hDlg, (std::string(kNotSavedText) + szIniFile).c_str());
}

// When a root search is refused, it returns with the dialog still open and the record already
// holding the controls' values; a later OK stores them again. A failed write is reported, yet the
// dialog still closes with 1.
void OnOk(HWND hDlg) {
    VINFO* lpVInfo = GetVInfo();
    StoreControls(hDlg);
    // An empty folder also counts as root, and so does " / ", since IsRootFolder strips blanks
    // before splitting the path.
    if (lpVInfo->bPictureLowerFolder == 1 && IsRootFolder(lpVInfo->szPictureFolder) == 1 &&
        !ConfirmRootSearch(hDlg, kPictureRootText, PAGE_PICTURE_FOLDER)) {
        return;
    }
    // No music and CD music search no folder, so those media skip the question.
    if (lpVInfo->bSoundLowerFolder == 1 && lpVInfo->nSoundMedia != SOUND_MEDIA_NONE &&
        lpVInfo->nSoundMedia != SOUND_MEDIA_CD && IsRootFolder(lpVInfo->szSoundFolder) == 1 &&
        !ConfirmRootSearch(hDlg, kSoundRootText, PAGE_SOUND_FOLDER)) {
        return;
    }
    // The display switches are not written over a file the first write found it must not touch.
    if (WriteIniFile() != 1 || WriteDisplaySettings() != 1) ReportNotSaved(hDlg);
    // The record is released whatever the write's outcome, freeing the lists, font and brush it
    // holds.
    ReleaseVInfo();
    EndDialog(hDlg, 1);
}

// Nothing is written; the settings read on opening are dropped together with the record's
// resources.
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

// Receives only the control id (the low word); the notification code in the high word is not
// passed in.
void OnCommand(HWND hDlg, int nId) {
    switch (nId) {
        case IDOK:
            OnOk(hDlg);
            break;
        case IDCANCEL:
            OnCancel(hDlg);
            break;
        case IDC_HELP:
            // The about dialog runs modally over this one, from the module that ShowConfigDialog
            // saved.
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

// Saves the module handle before the dialog opens, because OnInitDialog's InitVInfo clears the
// record's copy and the help button still needs it. No owner window is given.
void ShowConfigDialog(void* hInstance) {
    g_hInst = hInstance;
    DialogBoxParam(hInstance, IDD_CONFIG, nullptr, ConfigDialogProc, 0);
}

// Hides every page's controls first so no control of the previous page lingers. A page number
// outside 0 to kPageCount - 1 leaves everything hidden.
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
            // lParam carries the notification header. Only a selection change on the tab control
            // re-shows a page, taken from the tab's current selection.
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
