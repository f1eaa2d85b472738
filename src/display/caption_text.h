// The texts of the caption: file-name part, music text, caption line and counter.
#pragma once

#include <cstddef>

// Room of each text in bytes, terminator included.
constexpr size_t kFileNameRoom = 264;
constexpr size_t kMusicTextRoom = 264;
constexpr size_t kDateTextRoom = 32;
constexpr size_t kCounterRoom = 128;
constexpr size_t kCaptionRoom = 844;

// The file name and extension of a path, without its folders ("" for a path ending in '/').
void GetBaseFileName(const char* lpszPath, char* lpszName, size_t nSize);

// What plays, for the caption: "" unless music was found; the play list and its entry, the CD
// track, or the music file's name.
void BuildMusicText(char* lpszText, size_t nSize);

// The date the picture on show was taken, as "2024年5月3日": "" when the caption's date is
// turned off (PRINT_DATE=0) or the picture tells none.
void BuildDateText(char* lpszText, size_t nSize);

// "FILE : name / BGM : music " with music, "FILE : name" without; a date that is not empty
// follows the name after two blanks ("FILE : name  date / BGM : music ").
void BuildCaptionLine(const char* lpszFileName, const char* lpszDate, const char* lpszMusic,
                      char* lpszCaption, size_t nSize);

// "[ position / count ]" of the current picture.
void BuildCounter(char* lpszCounter, size_t nSize);
