/*
 * Writes why the picture list came out empty, testing in turn for an unset folder, a missing one
 * and one that cannot be opened. When the folder opens, a second set of counting walks tallies the
 * files of every known format the search left out and of the kinds never shown, so the message can
 * name what is there. Those walks share one listings cache and one start tick. Each folder is
 * therefore read once, and the whole tally stops entering folders after five seconds.
 */
#include "app/no_pictures_report.h"

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/folder_scan.h"
#include "core/vinfo.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/system.h"

namespace {

constexpr uint32_t kCountLimitMs = 5000;  // a second walk only for the message: kept short

// Picture kinds the show never shows: JPEG XL and cameras' raw files.
constexpr const char* kNeverShown[] = {"jxl", "dng", "cr2", "cr3", "nef",
                                       "arw", "orf", "rw2", "raf"};

bool Used(const char* lpszExt, const char* const* lpUsed) {
    for (const char* const* lpExt = lpUsed; *lpExt != nullptr; ++lpExt)
        if (std::string(*lpExt) == lpszExt) return true;
    return false;
}

// The files of one extension, as "PNG 40" (empty when there are none).
std::string Counted(const VINFO* lpVInfo, const char* lpszExt, uint32_t dwStart,
                    FolderListings& listings) {
    int nCount = 0;
    // Uncapped, with the shared start tick. Once five seconds have passed since the first kind,
    // later kinds enter no folder, count 0 and drop out of the message.
    GetSearchFileNum(lpVInfo->szPictureFolder, lpszExt, nCount, lpVInfo->bPictureLowerFolder,
                     INT_MAX, dwStart, kCountLimitMs, &listings);
    if (nCount == 0) return "";
    std::string name = lpszExt;
    // ASCII upper case only, so "dng" with 3 files becomes "DNG 3".
    for (char& c : name) c = static_cast<char>(c - ('a' <= c && c <= 'z' ? 32 : 0));
    return name + " " + std::to_string(nCount);
}

// The kinds the settings leave out, then the kinds never shown, with their counts.
std::string OtherPictures(const VINFO* lpVInfo, const char* const* lpUsed) {
    std::vector<const char*> others;
    for (platform::picture::Format format : platform::picture::kFormats)
        for (const char* const* lpExt = platform::picture::Extensions(format); *lpExt != nullptr;
             ++lpExt)
            if (!Used(*lpExt, lpUsed)) others.push_back(*lpExt);
    others.insert(others.end(), std::begin(kNeverShown), std::end(kNeverShown));
    std::string listed;
    FolderListings listings;
    uint32_t dwStart = platform::clock::Tick();
    for (const char* lpszExt : others) {
        std::string counted = Counted(lpVInfo, lpszExt, dwStart, listings);
        // Kinds with no file are left out, and the rest join as "DNG 3, NEF 12".
        if (!counted.empty()) listed += (listed.empty() ? "" : ", ") + counted;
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
        // Opened only to tell an unreadable folder from a readable one; the counting walks open it
        // again.
        platform::files::CloseDirectory(dir);
        std::string others = OtherPictures(lpVInfo, lpUsedExtensions);
        text = std::string("画像フォルダに表示できる画像がありません: ") + lpszFolder;
        if (!others.empty()) text += " (使えない形式の画像を飛ばしました: " + others + ")";
    } else {
        text = std::string("画像フォルダを読めません: ") + lpszFolder;
    }
    platform::system::ReportProblem(text);
}
