/*
 * Builds the slide show's picture list. The display-kind setting and the more-kinds switch become
 * a null-terminated extension list, and the two-pass folder search runs with that list. The result
 * is then either ordered or explained as empty. BuildPictureList fills the list and its count in
 * VInfo, and InitVellora applies the display order only when that fill succeeds.
 */
#include <cstdint>
#include <vector>

#include "app/no_pictures_report.h"
#include "app/vellora.h"
#include "catalogue/display_order.h"
#include "catalogue/file_search.h"
#include "catalogue/folder_scan.h"
#include "core/vinfo.h"
#include "platform/picture.h"

namespace {

using platform::picture::Format;

// The kinds each DISPLAY_FILE_KIND searches, in search order.
constexpr Format kKindFormats[][4] = {
    {Format::kBmp},                               // 0 BMP(DIB)
    {Format::kJpeg},                              // 1 JPG
    {Format::kGif},                               // 2 GIF
    {Format::kJpeg, Format::kBmp},                // 3 BMP(DIB)/JPG
    {Format::kBmp, Format::kGif},                 // 4 BMP(DIB)/GIF
    {Format::kJpeg, Format::kGif},                // 5 JPG/GIF
    {Format::kJpeg, Format::kBmp, Format::kGif},  // 6 all picture formats
};
// How many formats each row really lists. A row's unused slots are zero-filled, so this count, not
// a terminator, marks where the row ends.
constexpr int kKindFormatCounts[] = {1, 1, 1, 2, 2, 2, 3};
// A new display kind without its row here fails to compile.
static_assert(sizeof kKindFormats / sizeof kKindFormats[0] == DISPLAY_FILE_KIND_ALL + 1);
constexpr int kKindCount = sizeof kKindFormats / sizeof kKindFormats[0];

// Searched after the chosen kinds while [DISPLAY] MORE_KINDS is on.
constexpr Format kMoreFormats[] = {Format::kPng, Format::kWebp, Format::kTiff, Format::kHeif,
                                   Format::kAvif};

// The counting pass enters no new folder after this long. A small preview allows 5 seconds and 5
// pictures, the size of its fixed list.
constexpr uint32_t kSearchLimitMs = 15000;
constexpr uint32_t kPreviewSearchLimitMs = 5000;
constexpr int kPreviewMaxPictures = 5;

// The extensions searched, in search order, null-terminated.
std::vector<const char*> SearchedExtensions(const VINFO* lpVInfo) {
    std::vector<const char*> extensions;
    auto add = [&extensions](Format format) {
        for (const char* const* lpExt = platform::picture::Extensions(format); *lpExt != nullptr;
             ++lpExt)
            extensions.push_back(*lpExt);
    };
    // An unknown kind searches no chosen format, and with MORE_KINDS off the list then holds only
    // the terminator, so nothing is found. Kind 4, for example, gives BMP's extensions, then
    // GIF's.
    int nKind = lpVInfo->nDisplayFileKind;
    if (nKind >= 0 && nKind < kKindCount)
        for (int i = 0; i < kKindFormatCounts[nKind]; ++i) add(kKindFormats[nKind][i]);
    if (lpVInfo->bMoreKinds != 0)
        for (Format format : kMoreFormats) add(format);
    extensions.push_back(nullptr);
    return extensions;
}

}  // namespace

int BuildPictureList(FolderListings* lpListings) {
    VINFO* lpVInfo = GetVInfo();
    platform::picture::SetMoreKinds(lpVInfo->bMoreKinds != 0);
    const std::vector<const char*> extensions = SearchedExtensions(lpVInfo);
    FileSearch search{lpVInfo->szPictureFolder,
                      extensions.data(),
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
    // A scan cut short by the closing window leaves the list as collected, unordered.
    if (BuildPictureList()) {
        ApplyPictureOrder();
    } else if (!IsSearchEnded()) {
        // The report needs the searched extensions again, because the vector built for the search
        // is gone. It counts the other kinds against them.
        ReportNoPictures(SearchedExtensions(GetVInfo()).data());
    }
}
