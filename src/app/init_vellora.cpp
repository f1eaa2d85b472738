#include <cstdint>

#include "app/no_pictures_report.h"
#include "app/vellora.h"
#include "catalogue/display_order.h"
#include "catalogue/file_search.h"
#include "catalogue/folder_scan.h"
#include "core/vinfo.h"

namespace {

// The extensions each DISPLAY_FILE_KIND searches, in search order; one full walk each.
constexpr const char* kKindExtensions[][6] = {
    {"bmp", "dib", nullptr},                        // 0 BMP(DIB)
    {"jpg", "jpeg", nullptr},                       // 1 JPG
    {"gif", nullptr},                               // 2 GIF
    {"jpg", "jpeg", "bmp", "dib", nullptr},         // 3 BMP(DIB)/JPG
    {"bmp", "dib", "gif", nullptr},                 // 4 BMP(DIB)/GIF
    {"jpg", "jpeg", "gif", nullptr},                // 5 JPG/GIF
    {"jpg", "jpeg", "bmp", "dib", "gif", nullptr},  // 6 all picture formats
};
static_assert(sizeof kKindExtensions / sizeof kKindExtensions[0] == DISPLAY_FILE_KIND_ALL + 1);
constexpr int kKindCount = sizeof kKindExtensions / sizeof kKindExtensions[0];
const char* const kNoExtensions[] = {nullptr};

constexpr uint32_t kSearchLimitMs = 15000;
constexpr uint32_t kPreviewSearchLimitMs = 5000;
constexpr int kPreviewMaxPictures = 5;

const char* const* KindExtensions(int nKind) {
    return (nKind >= 0 && nKind < kKindCount) ? kKindExtensions[nKind] : kNoExtensions;
}

}  // namespace

int BuildPictureList(FolderListings* lpListings) {
    VINFO* lpVInfo = GetVInfo();
    FileSearch search{lpVInfo->szPictureFolder,
                      KindExtensions(lpVInfo->nDisplayFileKind),
                      lpVInfo->bPictureLowerFolder,
                      lpVInfo->nMaxSearchFileNum,
                      kSearchLimitMs,
                      1,
                      "InitVellora()"};
    if (IsSmallPreview()) {
        search.nMax = kPreviewMaxPictures;
        search.dwLimitMs = kPreviewSearchLimitMs;
    }
    return SearchFileList(search, lpVInfo->lpPictureList, lpVInfo->nPictureCount, lpListings);
}

void InitVellora() {
    FolderListings listings;
    // A scan cut short by the closing window leaves the list as collected, unordered.
    if (BuildPictureList(&listings)) {
        ApplyPictureOrder();
    } else if (!IsSearchEnded()) {
        ReportNoPictures(KindExtensions(GetVInfo()->nDisplayFileKind));
    }
}
