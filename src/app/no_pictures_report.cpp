#include "app/no_pictures_report.h"

#include <climits>
#include <string>

#include "catalogue/folder_scan.h"
#include "core/vinfo.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr uint32_t kCountLimitMs = 5000;  // a second walk only for the message: kept short

// Picture kinds the show never shows (JPEG XL, cameras' raw files), and the ones of its own
// that the settings leave out.
constexpr const char* kOtherKinds[] = {"png", "webp", "heic", "heif", "hif",  "avif", "tif", "tiff",
                                       "jxl", "dng",  "cr2",  "cr3",  "nef",  "arw",  "orf", "rw2",
                                       "raf", "bmp",  "dib",  "jpg",  "jpeg", "gif"};

// The kinds among kOtherKinds that DISPLAY_FILE_KIND leaves out, with their counts.
std::string OtherPictures(const VINFO* lpVInfo, const char* const* lpUsed) {
    std::string listed;
    FolderListings listings;
    uint32_t dwStart = platform::clock::Tick();
    for (const char* lpszKind : kOtherKinds) {
        bool used = false;
        for (const char* const* lpExt = lpUsed; *lpExt != nullptr; ++lpExt)
            used |= std::string(*lpExt) == lpszKind;
        if (used) continue;
        int nCount = 0;
        GetSearchFileNum(lpVInfo->szPictureFolder, lpszKind, nCount, lpVInfo->bPictureLowerFolder,
                         INT_MAX, dwStart, kCountLimitMs, &listings);
        if (nCount == 0) continue;
        std::string name = lpszKind;
        for (char& c : name) c = static_cast<char>(c - ('a' <= c && c <= 'z' ? 32 : 0));
        listed += (listed.empty() ? "" : ", ") + name + " " + std::to_string(nCount);
    }
    return listed;
}

}  // namespace

void ReportNoPictures(const char* const* lpUsedExtensions) {
    const VINFO* lpVInfo = GetVInfo();
    const std::string folder = platform::files::ExpandHome(lpVInfo->szPictureFolder);
    const char* lpszFolder = folder.c_str();
    std::string text;
    if (lpszFolder[0] == '\0') {
        text = "画像フォルダが設定されていません (vellora-dx /c で設定できます)";
    } else if (!platform::files::Exists(lpszFolder)) {
        text = std::string("画像フォルダがありません: ") + lpszFolder;
    } else if (platform::files::Directory* dir = platform::files::OpenDirectory(lpszFolder)) {
        platform::files::CloseDirectory(dir);
        std::string others = OtherPictures(lpVInfo, lpUsedExtensions);
        text = std::string("画像フォルダに表示できる画像がありません: ") + lpszFolder;
        if (!others.empty()) text += " (使えない形式の画像を飛ばしました: " + others + ")";
    } else {
        text = std::string("画像フォルダを読めません: ") + lpszFolder;
    }
    platform::system::ReportProblem(text);
}
