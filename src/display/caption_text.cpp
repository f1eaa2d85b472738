/*
 * Builds the caption's texts from the shared VINFO into caller buffers; every formatted result
 * goes through FormatCut, so it fits its room with a terminator. GetBaseFileName also serves
 * BuildMusicText, and BuildCaptionLine joins the name, date and music texts the other functions
 * made.
 */
#include "display/caption_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/vinfo.h"
#include "platform/text_encoding.h"

namespace {

// Formats into the room given; a text too long for it is cut at a character boundary, so a
// Japanese name is never left with half a character.
void FormatCut(char* lpszOut, size_t nSize, const char* lpszFormat, ...)
    __attribute__((format(printf, 3, 4)));

void FormatCut(char* lpszOut, size_t nSize, const char* lpszFormat, ...) {
    // With no room nothing is written, not even a terminator.
    if (nSize == 0) return;
    va_list args;
    va_start(args, lpszFormat);
    va_list copy;
    // The measuring pass reads its own copy, since a va_list cannot be read twice.
    va_copy(copy, args);
    int nNeeded = std::vsnprintf(nullptr, 0, lpszFormat, copy);
    va_end(copy);
    // A negative length from a format error gives an empty text.
    std::string text(nNeeded > 0 ? static_cast<size_t>(nNeeded) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, lpszFormat, args);
    va_end(args);
    // At most nSize - 1 bytes are kept, leaving room for the terminator: with nSize 4, "abcdef"
    // becomes "abc".
    size_t nLength = platform::text::Utf8CutLength(text, nSize - 1);
    std::memcpy(lpszOut, text.data(), nLength);
    lpszOut[nLength] = '\0';
}

}  // namespace

void GetBaseFileName(const char* lpszPath, char* lpszName, size_t nSize) {
    // Everything after the last '/': "/a/b.jpg" gives "b.jpg"; a null path gives "".
    const char* lpszSlash = lpszPath != nullptr ? std::strrchr(lpszPath, '/') : nullptr;
    const char* lpszBase =
        lpszSlash != nullptr ? lpszSlash + 1 : (lpszPath != nullptr ? lpszPath : "");
    FormatCut(lpszName, nSize, "%s", lpszBase);
}

void BuildMusicText(char* lpszText, size_t nSize) {
    const VINFO* lpVInfo = GetVInfo();
    lpszText[0] = '\0';
    if (lpVInfo->nSoundCount <= 0 || lpVInfo->nSoundMedia == SOUND_MEDIA_NONE) return;
    int nPos = lpVInfo->nSoundPos;
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_CD) {
        // The track comes through the play order, bounded by MAX_TRACK_COUNT rather than
        // nSoundCount; an out-of-range position shows track 0, and track 3 prints as "CD [03]".
        int nTrack = (lpVInfo->lpTrackOrder != nullptr && nPos >= 0 && nPos < MAX_TRACK_COUNT)
                         ? lpVInfo->lpTrackOrder[nPos]
                         : 0;
        FormatCut(lpszText, nSize, "CD [%02d]", nTrack);
        return;
    }
    const char* lpszEntry =
        (lpVInfo->lpSoundList != nullptr && nPos >= 0 && nPos < lpVInfo->nSoundCount)
            ? lpVInfo->lpSoundList[nPos]
            : nullptr;
    char szName[kFileNameRoom];
    GetBaseFileName(lpszEntry, szName, sizeof szName);
    // An M3U source shows the list entry's name, then the name of the song file in
    // szM3uSoundFileName.
    if (lpVInfo->nSoundMedia == SOUND_MEDIA_M3U) {
        char szSong[kFileNameRoom];
        GetBaseFileName(lpVInfo->szM3uSoundFileName, szSong, sizeof szSong);
        FormatCut(lpszText, nSize, "%s (♪) %s", szName, szSong);
        return;
    }
    FormatCut(lpszText, nSize, "%s", szName);
}

void BuildDateText(char* lpszText, size_t nSize) {
    const VINFO* lpVInfo = GetVInfo();
    const auto& date = lpVInfo->stPictureDate;
    lpszText[0] = '\0';
    // A year of 0 means the picture gave no date.
    if (lpVInfo->bPrintDate != 1 || date.year == 0) return;
    FormatCut(lpszText, nSize, "%d年%d月%d日", date.year, date.month, date.day);
}

void BuildCaptionLine(const char* lpszFileName, const char* lpszDate, const char* lpszMusic,
                      char* lpszCaption, size_t nSize) {
    // The two-blank gap appears only with a date, so a missing date leaves no blanks after the
    // name.
    const char* lpszGap = lpszDate[0] != '\0' ? "  " : "";
    if (lpszMusic[0] != '\0') {
        FormatCut(lpszCaption, nSize, "FILE : %s%s%s / BGM : %s ", lpszFileName, lpszGap, lpszDate,
                  lpszMusic);
    } else {
        FormatCut(lpszCaption, nSize, "FILE : %s%s%s", lpszFileName, lpszGap, lpszDate);
    }
}

void BuildCounter(char* lpszCounter, size_t nSize) {
    const VINFO* lpVInfo = GetVInfo();
    // Shown one-based: position 0 of 12 prints "[ 1 / 12 ]".
    FormatCut(lpszCounter, nSize, "[ %d / %d ]", lpVInfo->nPicturePos + 1, lpVInfo->nPictureCount);
}
