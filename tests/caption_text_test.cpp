/*
 * Checks the caption's text builders without drawing anything: each case fills the shared VInfo
 * through InitVInfo and GetVInfo, then calls GetBaseFileName, BuildDateText, BuildMusicText,
 * BuildCounter or BuildCaptionLine into buffers sized by their room constants and compares the
 * strings. BuildCaptionLine only joins the name, date and music texts built before it, so the
 * date, music-source and track fields must be set before those three builders run.
 */
#include "display/caption_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/vinfo.h"
#include "platform/text_encoding.h"

namespace {

// A date of all zeros gives an empty date text, as the rows with kNoDate and PRINT_DATE 1 show.
struct Date {
    int year;
    int month;
    int day;
};
constexpr Date kNoDate{0, 0, 0};
constexpr Date kMay3{2024, 5, 3};

// The row names pair music source 7 with files, 8 with a play list and 9 with an audio CD;
// soundEntry is null when the row has no sound list.
struct CaptionCase {
    const char* name;
    int soundMedia;
    int soundCount;
    const char* soundEntry;
    const char* m3uEntry;
    int track;
    Date date;      // of the picture on show
    int printDate;  // PRINT_DATE
    const char* expected;
};

// In the expected lines the date follows the name after two spaces, and " / BGM : " with a
// trailing space appears only when music is found; source 7 with a count of 0 gives the name
// alone.
TEST(CaptionText, CaptionLineForEachMusicSourceWithAndWithoutTheDate) {
    const CaptionCase cases[] = {
        {"no music", 0, 0, nullptr, "", 0, kNoDate, 1, "FILE : 写真.jpg"},
        {"music chosen but none found", 7, 0, nullptr, "", 0, kNoDate, 1, "FILE : 写真.jpg"},
        {"files", 7, 1, "/music/曲 1.mp3", "", 0, kNoDate, 1, "FILE : 写真.jpg / BGM : 曲 1.mp3 "},
        {"play list", 8, 1, "/music/list.m3u", "/music/sub/song.mp3", 0, kNoDate, 1,
         "FILE : 写真.jpg / BGM : list.m3u (♪) song.mp3 "},
        {"audio CD track 3", 9, 12, nullptr, "", 3, kNoDate, 1, "FILE : 写真.jpg / BGM : CD [03] "},
        {"date, no music", 0, 0, nullptr, "", 0, kMay3, 1, "FILE : 写真.jpg  2024年5月3日"},
        {"date and music files", 7, 1, "/music/minuet.mid", "", 0, kMay3, 1,
         "FILE : 写真.jpg  2024年5月3日 / BGM : minuet.mid "},
        {"date and play list", 8, 1, "/music/list.m3u", "/music/song.mp3", 0, kMay3, 1,
         "FILE : 写真.jpg  2024年5月3日 / BGM : list.m3u (♪) song.mp3 "},
        {"two-digit month and day", 9, 12, nullptr, "", 3, Date{1999, 12, 31}, 1,
         "FILE : 写真.jpg  1999年12月31日 / BGM : CD [03] "},
        {"PRINT_DATE 0", 7, 1, "/music/minuet.mid", "", 0, kMay3, 0,
         "FILE : 写真.jpg / BGM : minuet.mid "},
        {"PRINT_DATE 0, no music", 0, 0, nullptr, "", 0, kMay3, 0, "FILE : 写真.jpg"},
    };
    for (const CaptionCase& c : cases) {
        InitVInfo();
        VINFO* v = GetVInfo();
        v->stPictureDate = {c.date.year, c.date.month, c.date.day};
        v->bPrintDate = c.printDate;
        // The sound list points at this array on the stack, which lives only for one pass of the
        // loop.
        char* list[1] = {const_cast<char*>(c.soundEntry)};
        v->nSoundMedia = c.soundMedia;
        v->nSoundCount = c.soundCount;
        v->lpSoundList = c.soundEntry != nullptr ? list : nullptr;
        std::strcpy(v->szM3uSoundFileName, c.m3uEntry);
        // The track table is the VInfo's own array, so track 3 in slot 0 shows as "CD [03]",
        // padded to two digits.
        v->lpTrackOrder = v->nTrackOrder;
        v->nTrackOrder[0] = c.track;

        char szName[kFileNameRoom];
        GetBaseFileName("/photos/旅行/写真.jpg", szName, sizeof szName);
        char szDate[kDateTextRoom];
        BuildDateText(szDate, sizeof szDate);
        char szMusic[kMusicTextRoom];
        BuildMusicText(szMusic, sizeof szMusic);
        char szCaption[kCaptionRoom];
        BuildCaptionLine(szName, szDate, szMusic, szCaption, sizeof szCaption);
        EXPECT_STREQ(szCaption, c.expected) << c.name;
    }
    // Without this reset, lpSoundList would still point at the array of the finished loop.
    InitVInfo();
}

TEST(CaptionText, FileNamePartAndCounter) {
    char szName[kFileNameRoom];
    // A path ending in a separator gives an empty name, and a name without any separator is kept
    // whole.
    GetBaseFileName("/photos/dir/", szName, sizeof szName);
    EXPECT_STREQ(szName, "");
    GetBaseFileName("plain.gif", szName, sizeof szName);
    EXPECT_STREQ(szName, "plain.gif");

    InitVInfo();
    GetVInfo()->nPicturePos = 0;
    GetVInfo()->nPictureCount = 12;
    char szCounter[kCounterRoom];
    // The position is zero-based and the counter is one-based: position 0 of 12 shows as "[ 1 / 12
    // ]".
    BuildCounter(szCounter, sizeof szCounter);
    EXPECT_STREQ(szCounter, "[ 1 / 12 ]");
}

TEST(CaptionText, LongMusicTextIsCutAtACharacterBoundary) {
    InitVInfo();
    std::string list = "/m/" + std::string(200, 'L') + ".m3u";
    std::string song =
        "/m/" + std::string(31, 'x') + "あいうえおかきくけこさしすせそたちつてと.mp3";
    char* entries[1] = {list.data()};
    VINFO* v = GetVInfo();
    v->nSoundMedia = 8;
    v->nSoundCount = 1;
    v->lpSoundList = entries;
    std::strcpy(v->szM3uSoundFileName, song.c_str());
    char szMusic[kMusicTextRoom];
    BuildMusicText(szMusic, sizeof szMusic);
    size_t length = std::strlen(szMusic);
    // As much as fits, but never half a character.
    EXPECT_LE(length, kMusicTextRoom - 1);
    // Each kana here takes three bytes in UTF-8, so stopping at a character boundary can leave up
    // to two bytes unused before the terminator: the length is between room minus 3 and room minus
    // 1.
    EXPECT_GE(length, kMusicTextRoom - 3);
    EXPECT_TRUE(platform::text::IsValidUtf8(szMusic)) << szMusic;
    // The sound list points at the local entries array, which goes away when the test ends.
    InitVInfo();
}

}  // namespace
